// A survey's index: the rows of survey.csv, and the one-row pieces that the
// runs of a job list leave in the output folder for `survey --collect`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kd::batch {

// What every run of one survey shares.
struct SurveyShape {
  std::string Stem;                // the parameter file's stem: frames are STEM-NNN.png
  std::vector<std::string> Names;  // one or two parameter names
  std::vector<int> Counts;         // their counts, the first changing slowest
  // What else makes the survey: a hash of the file's bytes, the ranges and
  // every run option, 16 hex digits. Pieces of one survey all carry it.
  std::string Identity;
  int Runs() const;
  int NumberWidth() const;  // digits of a run number: at least 3
  bool operator==(const SurveyShape&) const = default;
};

struct SurveyRow {
  int Run = 0;                      // 1..Runs()
  std::string Frame;                // the frame's file name, without folder
  std::vector<std::string> Values;  // the parameters' values as text, one per name
  double PericentreKpc = 0, PericentreMyr = 0, FinalSeparationKpc = 0;
  std::vector<std::string> Checks;  // the diagnosis' checks as text, in the order of CheckNames()
};

std::string FrameName(const SurveyShape& shape, int run);  // STEM-NNN.png
std::string PieceName(const SurveyShape& shape, int run);  // STEM-NNN.piece

// survey.csv: `frame,NAME[,NAME2],pericentre_kpc,pericentre_myr,final_separation_kpc`,
// then the checks of diagnostics.h (energy_change, ..., free2_pct), and the
// rows in the order of their runs.
std::string SurveyCsv(const SurveyShape& shape, const std::vector<SurveyRow>& rows);

// A piece: a few lines of text that name the survey (its shape and its
// identity) and hold one row.
std::string PieceText(const SurveyShape& shape, const SurveyRow& row);
struct SurveyPiece {
  SurveyShape Shape;
  SurveyRow Row;
};
// Reads a piece back; none, with a one-line `error`, for anything else.
std::optional<SurveyPiece> ParsePiece(std::string_view text, std::string& error);

// Reads every piece in the folder and checks that they make one whole
// survey: the same shape and identity, each run once. Throws Failure naming
// the problem and the piece.
struct CollectedSurvey {
  SurveyShape Shape;
  std::vector<SurveyRow> Rows;  // in the order of their runs
};
CollectedSurvey ReadPieces(const std::string& folder);

}  // namespace kd::batch
