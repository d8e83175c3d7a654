// The survey's index pieces: what a job writes reads back to the same row,
// a damaged or foreign piece is refused with a reason, and a folder of
// pieces is collected only when it holds each run of one survey once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <string>

#include "batch/contact_sheet.h"
#include "batch/failure.h"
#include "batch/survey.h"
#include "batch/survey_index.h"
#include "batch_harness.h"

namespace {

using kd::batch::SurveyRow;
using kd::batch::SurveyShape;

// Three values of mass2 by two of angle-x2 give 3 x 2 = 6 runs; Names and Counts go pairwise. The
// limits in the tests below, such as run 7 being beyond the survey or run 4 of 6 missing, follow
// from these counts.
SurveyShape Shape() { return SurveyShape{"PROGRADE", {"mass2", "angle-x2"}, {3, 2}, "00c0ffee00c0ffee"}; }

// Only Run and Frame depend on the argument, so pieces of different runs differ in nothing else.
// Values needs one text for each name of Shape().
SurveyRow Row(int run) {
  SurveyRow row;
  row.Run = run;
  row.Frame = kd::batch::FrameName(Shape(), run);
  row.Values = {"0.625", "-45"};
  // The figures carry more digits than survey.csv shows, so the expected text below also fixes the
  // rounding: 4.1224 becomes 4.122, 287.66 becomes 287.7 and 67.7206 becomes 67.721.
  row.PericentreKpc = 4.1224;
  row.PericentreMyr = 287.66;
  row.FinalSeparationKpc = 67.7206;
  // Nine ready texts for the columns energy_change to free2_pct, in that order; they reach the
  // table unchanged.
  row.Checks = {"1.350e-06", "5.050e-07", "1.420e-05", "85.50", "11.50", "3.00", "85.10", "3.30", "11.60"};
  return row;
}

TEST(BatchCollect, APieceReadsBackToItsRow) {
  const std::string text = kd::batch::PieceText(Shape(), Row(5));
  std::string error;
  const auto piece = kd::batch::ParsePiece(text, error);
  ASSERT_TRUE(piece) << error;
  EXPECT_EQ(piece->Shape, Shape());
  EXPECT_EQ(piece->Row.Run, 5);
  EXPECT_EQ(piece->Row.Frame, "PROGRADE-005.png");
  EXPECT_EQ(piece->Row.Values, Row(5).Values);
  // The row in survey.csv is the same from the piece as from the run.
  EXPECT_EQ(kd::batch::SurveyCsv(Shape(), {piece->Row}), kd::batch::SurveyCsv(Shape(), {Row(5)}));
  EXPECT_EQ(kd::batch::SurveyCsv(Shape(), {Row(5)}),
            "frame,mass2,angle-x2,pericentre_kpc,pericentre_myr,final_separation_kpc,energy_change,"
            "angular_momentum_change,centre_drift_kpc,kept1_pct,captured1_pct,free1_pct,kept2_pct,captured2_pct,"
            "free2_pct\n"
            "PROGRADE-005.png,0.625,-45,4.122,287.7,67.721,1.350e-06,5.050e-07,1.420e-05,85.50,11.50,3.00,85.10,"
            "3.30,11.60\n");
  // A run that blew up: its figures read back as the built-in run prints them.
  for (const double far :
       {8.67e219, 3.4e38 * 2, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    // The first two values are finite doubles beyond the largest float, about 3.4e38. The printed
    // rows are compared rather than the numbers, as a NaN is unequal even to itself.
    SurveyRow wild = Row(5);
    wild.FinalSeparationKpc = far;
    const auto back = kd::batch::ParsePiece(kd::batch::PieceText(Shape(), wild), error);
    ASSERT_TRUE(back) << far << ": " << error;
    EXPECT_EQ(kd::batch::SurveyCsv(Shape(), {back->Row}), kd::batch::SurveyCsv(Shape(), {wild})) << far;
  }
}

TEST(BatchCollect, DamagedPiecesAreRefusedWithAReason) {
  const std::string good = kd::batch::PieceText(Shape(), Row(2));
  // Makes a damaged copy of the good piece by changing the first match. A text that is not found
  // fails the expectation, and replace() at npos then throws std::out_of_range, so a case cannot
  // quietly test an undamaged piece.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  struct Case {
    std::string Text, Reason;
  };
  // Each case pairs a damage with a part of the reason it must give. Run 7 is one past the 3 x 2 =
  // 6 runs and run 0 one before the first; 1e39 fits a double but not a float. The newline in the
  // angle-x2 case ties the match to the end of its line.
  const Case cases[] = {
      {"", "not a survey piece"},
      {good.substr(0, good.size() - 1), "not ended"},
      {good.substr(0, good.find("values")), "not a survey piece"},
      {replaced("piece 1", "piece 2"), "not a survey piece"},
      {replaced("names mass2", "names weight"), "unknown parameter 'weight'"},
      {replaced("angle-x2\n", "mass2\n"), "the same parameter twice"},
      {replaced("counts 3 2", "counts 3"), "one or two names with a count each"},
      {replaced("counts 3 2", "counts 0 2"), "a count that is not 1..1000"},
      {replaced("counts 3 2", "counts 3 -2"), "a count that is not 1..1000"},
      {replaced("run 2", "run 7"), "a run number beyond the survey"},
      {replaced("run 2", "run 0"), "a run number beyond the survey"},
      {replaced("values 0.625 -45", "values 0.625"), "one value for each name"},
      {replaced("values 0.625 -45", "values 0.625 ,"), "a value that is not a number"},
      {replaced("values 0.625 -45", "values 0.625 1e39"), "a value that is not a number"},
      {replaced("pericentre_kpc 4.122", "pericentre_kpc nan"), "pericentre_kpc is not a number"},
      {replaced("stem PROGRADE", "stem ../x/y"), "a stem that is no file name"},
      {replaced("stem PROGRADE", "stem A\rB"), "a stem that is no file name"},
      {replaced("survey 00c0ffee00c0ffee", "survey 00c0ffee"), "a survey identity that is not 16 hex digits"},
      {replaced("survey 00c0ffee00c0ffee", "survey 00C0FFEE00C0FFEE"), "a survey identity that is not 16 hex digits"},
      {replaced("survey 00c0ffee00c0ffee\n", ""), "not a survey piece"},
      {good + std::string(5000, 'x'), "too large"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a reason left by the one before cannot satisfy the search below.
    std::string error;
    EXPECT_FALSE(kd::batch::ParsePiece(c.Text, error)) << c.Reason;
    EXPECT_NE(error.find(c.Reason), std::string::npos) << "expected '" << c.Reason << "', got '" << error << "'";
  }
}

// Gives the refusal's message, or a fixed text when the folder is accepted, so that a search for a
// reason then fails and shows why. Exceptions of other types pass through and fail the test.
std::string CollectFailure(const batch_test::Folder& folder) {
  try {
    kd::batch::ReadPieces(folder.Dir().string());
  } catch (const kd::batch::Failure& failure) {
    return failure.what();
  }
  return "(collected)";
}

TEST(BatchCollect, AFolderMustHoldEachRunOfOneSurveyOnce) {
  batch_test::Folder folder;
  EXPECT_NE(CollectFailure(folder).find("no survey pieces"), std::string::npos);
  // The folder is built up in stages from here on, and each check relies on the files the earlier
  // ones left. Run 4 is left out first.
  for (int run : {1, 2, 3, 5, 6})
    folder.Write(kd::batch::PieceName(Shape(), run), kd::batch::PieceText(Shape(), Row(run)));
  EXPECT_NE(CollectFailure(folder).find("run 4 of 6 is missing: no PROGRADE-004.piece"), std::string::npos)
      << CollectFailure(folder);
  // Run 4's piece under run 4's name, but holding run 3.
  folder.Write("PROGRADE-004.piece", kd::batch::PieceText(Shape(), Row(3)));
  EXPECT_NE(CollectFailure(folder).find("holds run 3"), std::string::npos) << CollectFailure(folder);
  folder.Write("PROGRADE-004.piece", kd::batch::PieceText(Shape(), Row(4)));
  const auto survey = kd::batch::ReadPieces(folder.Dir().string());
  // An assertion that stops the test, because the loop below indexes six rows.
  ASSERT_EQ(survey.Rows.size(), 6u);
  // Rows come in the order of the runs, with run 1 at index 0.
  for (int run = 1; run <= 6; ++run) EXPECT_EQ(survey.Rows[run - 1].Run, run);
  // A piece of another survey in the same folder.
  SurveyShape other = Shape();
  // Still 2 x 3 = 6 runs with the same names, so the number of runs alone could not tell the two
  // surveys apart.
  other.Counts = {2, 3};
  folder.Write("PROGRADE-007.piece", kd::batch::PieceText(other, Row(1)));
  EXPECT_NE(CollectFailure(folder).find("a piece of another survey"), std::string::npos) << CollectFailure(folder);
  // The same shape from another file, range or run option.
  other = Shape();
  // Differs from Shape() in the last digit only, while stem, names and counts agree.
  other.Identity = "00c0ffee00c0ffef";
  // The stray piece has to go first, or it could be the one refused instead of run 5's.
  std::filesystem::remove(folder.Path("PROGRADE-007.piece"));
  folder.Write("PROGRADE-005.piece", kd::batch::PieceText(other, Row(5)));
  EXPECT_EQ(CollectFailure(folder), folder.Path("PROGRADE-005.piece") + ": a piece of another survey than " +
                                        folder.Path("PROGRADE-001.piece") + " (another file, range or run option)");
}

// The frames of other machines: each must be a PNG of the first one's size,
// and a FIFO in a frame's place is refused rather than waited on.
TEST(BatchCollect, FramesThatAreNoPicturesAreRefused) {
  batch_test::Folder folder;
  const SurveyShape one{"PROGRADE", {"mass2"}, {2}, "00c0ffee00c0ffee"};
  for (int run : {1, 2}) {
    // Row() is made for two names, so the frame and the values are set anew for this survey of one
    // name and two runs.
    SurveyRow row = Row(run);
    row.Frame = kd::batch::FrameName(one, run);
    row.Values = {"0.5"};
    folder.Write(kd::batch::PieceName(one, run), kd::batch::PieceText(one, row));
  }
  const std::string png = batch_test::ReadWholeFile(std::string(KD_SOURCE_DIR) + "/fuzz/corpus/batch_png_fuzz/rgb.png");
  folder.Write("PROGRADE-001.png", png);
  const std::string fifo = folder.Path("PROGRADE-002.png");
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Like CollectFailure, but through CollectSurvey, which goes on from the pieces to the frames.
  const auto message = [&] {
    try {
      kd::batch::CollectSurvey(folder.Dir().string());
    } catch (const kd::batch::Failure& failure) {
      return std::string(failure.what());
    }
    return std::string("(collected)");
  };
  EXPECT_EQ(message(), "cannot read " + fifo);
  // The FIFO must be removed before the next write to that name, since opening it for writing
  // would wait for a reader.
  std::filesystem::remove(fifo);
  // A PNG's signature and header chunk take 8 + 25 = 33 bytes, so 50 bytes keep both whole and
  // break off later: an intact header is not enough.
  folder.Write("PROGRADE-002.png", png.substr(0, 50));
  EXPECT_EQ(message(), "cannot read " + fifo + ": not a PNG");
  const std::string palette =
      batch_test::ReadWholeFile(std::string(KD_SOURCE_DIR) + "/fuzz/corpus/batch_png_fuzz/palette.png");
  // This one does decode, so the refusal is for its size alone.
  folder.Write("PROGRADE-002.png", palette);
  EXPECT_EQ(message(), "PROGRADE-002.png: not the size of PROGRADE-001.png");
  folder.Write("PROGRADE-002.png", png);
  EXPECT_EQ(message(), "(collected)");
  EXPECT_TRUE(folder.Exists("sheet.png"));
}

TEST(BatchCollect, NamesCarryEnoughDigitsForTheRuns) {
  EXPECT_EQ(kd::batch::FrameName(SurveyShape{"S", {"mass1"}, {9}, ""}, 9), "S-009.png");
  // 100 x 100 = 10000 runs need five digits, so run 42 becomes 00042; the small surveys keep the
  // minimum of three.
  EXPECT_EQ(kd::batch::FrameName(SurveyShape{"S", {"mass1", "mass2"}, {100, 100}, ""}, 42), "S-00042.png");
  EXPECT_EQ(kd::batch::PieceName(SurveyShape{"S", {"mass1"}, {9}, ""}, 3), "S-003.piece");
}

}  // namespace
