/*
 * Turns a survey's rows into CSV and into one-row text pieces, and puts a folder of pieces back
 * together as one whole survey. PieceText and ParsePiece are the two sides of one strict line
 * format and must change together. ReadPieces hands each file's text to ParsePiece, holds the
 * shape against the first piece's, files the row under its run number and then walks the runs from
 * 1 up, so that a gap stops the collection. Frame and piece names are derived from shape and run,
 * which lets ReadPieces hold a file's name against its contents.
 */
#include "batch/survey_index.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>

#include "batch/diagnostics.h"
#include "batch/failure.h"
#include "batch/options.h"
#include "engine/parameter_names.h"
#include "platform/regular_file.h"

namespace kd::batch {

namespace {

constexpr std::string_view PieceMagic = "kosmodyn survey piece 1";
constexpr long long MaxRuns = 1000000;
// ReadPieces reads one byte more than this, so that ParsePiece sees a longer file as too large and
// not as a piece cut short.
constexpr size_t LargestPieceBytes = 4096;
constexpr size_t IdentityDigits = 16;

// Room for every double: 309 digits before the point.
constexpr size_t LongestFixed = 330;

std::string Fixed(double value, int decimals) {
  char text[LongestFixed + 1];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// RFC 4180: a field with a comma, quote or line end goes in quotes.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// Runs of spaces count as one separator and give no empty words. The words are views into the
// text, which must outlive them.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find(' ', at);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    if (stop > at) words.push_back(text.substr(at, stop - at));
    at = stop + 1;
  }
  return words;
}

bool ParseInt(std::string_view text, long long minimum, long long maximum, long long& value) {
  // At most 12 characters, so the number fits a long long; the caller's range does the rest.
  if (text.empty() || text.size() > 12 || text[0] == '+') return false;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  return status == std::errc{} && end == text.data() + text.size() && value >= minimum && value <= maximum;
}

bool ParseNumber(std::string_view text, double& value) {
  if (text.empty() || text.size() > LongestFixed) return false;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it can't use, so "12x" is refused by the end check
  // alone. It also reads "inf" and "nan", which isfinite keeps out.
  return status == std::errc{} && end == text.data() + text.size() && std::isfinite(value);
}

// The final separation as Fixed prints it: a run that blew up may end with
// an infinite or undefined distance, and its piece must still read back.
// (The closest approach never is: it starts finite and only gets smaller.)
bool ParseSeparation(std::string_view text, double& value) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view unsigned_text = negative ? text.substr(1) : text;
  if (unsigned_text == "nan") {
    value = std::numeric_limits<double>::quiet_NaN();
  } else if (unsigned_text == "inf") {
    value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  } else {
    return ParseNumber(text, value);
  }
  return true;
}

// The stem becomes part of file names and fills one line of a piece: a slash would lead into
// another folder, a line end would break the format. Bytes above 127 pass, so UTF-8 names work;
// the unsigned char keeps them from counting as negative.
bool ValidStem(std::string_view stem) {
  if (stem.empty() || stem.size() > 200 || stem == "." || stem == "..") return false;
  for (unsigned char c : stem)
    if (c < 32 || c == 127 || c == '/') return false;
  return true;
}

// A value as the runs print it: a number that a 4-byte real holds.
bool ValidValue(std::string_view text) {
  double value;
  return ParseNumber(text, value) && std::fabs(value) <= 3.4028234663852886e38;
}

}  // namespace

int SurveyShape::Runs() const {
  long long runs = 1;
  for (int count : Counts) runs *= count;
  return static_cast<int>(runs);
}

// Zero-padded to one width, names sort in the order of the runs: 12 runs give 3 digits, 2500 runs
// give 4, and run 7 of those becomes STEM-0007.png.
int SurveyShape::NumberWidth() const { return std::max<int>(3, static_cast<int>(std::to_string(Runs()).size())); }

std::string FrameName(const SurveyShape& shape, int run) {
  char number[16];
  std::snprintf(number, sizeof number, "%0*d", shape.NumberWidth(), run);
  return shape.Stem + "-" + number + ".png";
}

std::string PieceName(const SurveyShape& shape, int run) {
  std::string name = FrameName(shape, run);
  // Cuts the four characters of ".png", so a change of the frame's extension must be followed
  // here.
  return name.substr(0, name.size() - 4) + ".piece";
}

std::string SurveyCsv(const SurveyShape& shape, const std::vector<SurveyRow>& rows) {
  std::string csv = "frame";
  for (const std::string& name : shape.Names) csv += "," + name;
  csv += ",pericentre_kpc,pericentre_myr,final_separation_kpc";
  for (const std::string& name : CheckNames()) csv += "," + name;
  csv += "\n";
  for (const SurveyRow& row : rows) {
    // Only the frame's name can need quotes in a row read from a piece, as its stem may hold a
    // comma; ParsePiece lets values and checks through only as numbers.
    csv += CsvField(row.Frame);
    for (const std::string& value : row.Values) csv += "," + value;
    csv +=
        "," + Fixed(row.PericentreKpc, 3) + "," + Fixed(row.PericentreMyr, 1) + "," + Fixed(row.FinalSeparationKpc, 3);
    for (const std::string& check : row.Checks) csv += "," + check;
    csv += "\n";
  }
  return csv;
}

// The lines stand in the order of ParsePiece's Keys, each key followed by a space and its content.
// The decimals are those of SurveyCsv, so a finite figure prints the same after the trip through a
// piece.
std::string PieceText(const SurveyShape& shape, const SurveyRow& row) {
  std::string text = std::string(PieceMagic) + "\nstem " + shape.Stem + "\nsurvey " + shape.Identity + "\nnames";
  for (const std::string& name : shape.Names) text += " " + name;
  text += "\ncounts";
  for (int count : shape.Counts) text += " " + std::to_string(count);
  text += "\nrun " + std::to_string(row.Run) + "\nvalues";
  for (const std::string& value : row.Values) text += " " + value;
  text += "\npericentre_kpc " + Fixed(row.PericentreKpc, 3) + "\npericentre_myr " + Fixed(row.PericentreMyr, 1) +
          "\nfinal_separation_kpc " + Fixed(row.FinalSeparationKpc, 3) + "\nchecks";
  for (const std::string& check : row.Checks) text += " " + check;
  return text + "\n";
}

// Checks run from the shape to the row, since later ones lean on earlier ones: the run number
// needs the counts, and the frame's name needs the stem and the counts. The first failure ends the
// reading with its reason in `error`.
std::optional<SurveyPiece> ParsePiece(std::string_view text, std::string& error) {
  const auto fail = [&](const std::string& why) {
    error = why;
    return std::nullopt;
  };
  if (text.size() > LargestPieceBytes) return fail("too large for a survey piece");
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    // Without this a piece cut off inside its last number, 0.12 for 0.123, would still read as
    // whole.
    if (end == std::string_view::npos) return fail("the last line is not ended");
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  constexpr const char* Keys[] = {
      "stem",  "survey", "names", "counts", "run", "values", "pericentre_kpc", "pericentre_myr", "final_separation_kpc",
      "checks"};
  constexpr int KeyCount = std::size(Keys);
  if (lines.size() != KeyCount + 1 || lines[0] != PieceMagic) return fail("not a survey piece");
  std::string_view rest[KeyCount];
  for (int i = 0; i < KeyCount; ++i) {
    const std::string_view line = lines[i + 1];
    const std::string key = std::string(Keys[i]) + " ";
    if (line.substr(0, key.size()) != key)
      return fail("line " + std::to_string(i + 2) + " is not '" + Keys[i] + " ...'");
    rest[i] = line.substr(key.size());
  }
  SurveyPiece piece;
  if (!ValidStem(rest[0])) return fail("a stem that is no file name");
  piece.Shape.Stem = std::string(rest[0]);
  if (rest[1].size() != IdentityDigits || rest[1].find_first_not_of("0123456789abcdef") != std::string_view::npos)
    return fail("a survey identity that is not " + std::to_string(IdentityDigits) + " hex digits");
  piece.Shape.Identity = std::string(rest[1]);
  for (std::string_view name : Words(rest[2])) {
    if (!RealParameterIndex(name)) return fail("unknown parameter '" + std::string(name) + "'");
    piece.Shape.Names.emplace_back(name);
  }
  const auto counts = Words(rest[3]);
  const size_t axes = piece.Shape.Names.size();
  if (axes < 1 || axes > 2 || counts.size() != axes) return fail("one or two names with a count each");
  // Two axes over one parameter would give each run two values for it.
  if (axes == 2 && piece.Shape.Names[0] == piece.Shape.Names[1]) return fail("the same parameter twice");
  long long runs = 1;
  for (std::string_view count : counts) {
    long long value = 0;
    if (!ParseInt(count, 1, MaxSurveyCount, value))
      return fail("a count that is not 1.." + std::to_string(MaxSurveyCount));
    piece.Shape.Counts.push_back(static_cast<int>(value));
    runs *= value;
  }
  // With counts 40 and 30 there are 1200 runs, and the run number below must lie in 1..1200. The
  // limit also keeps the product within the int that Runs() returns.
  if (runs > MaxRuns) return fail("too many runs");
  long long run = 0;
  if (!ParseInt(rest[4], 1, runs, run)) return fail("a run number beyond the survey");
  piece.Row.Run = static_cast<int>(run);
  piece.Row.Frame = FrameName(piece.Shape, piece.Row.Run);
  for (std::string_view value : Words(rest[5])) {
    if (!ValidValue(value)) return fail("a value that is not a number");
    piece.Row.Values.emplace_back(value);
  }
  if (piece.Row.Values.size() != axes) return fail("one value for each name");
  double* numbers[3] = {&piece.Row.PericentreKpc, &piece.Row.PericentreMyr, &piece.Row.FinalSeparationKpc};
  // The three figures follow each other in Keys from index 6. Only the last, the final separation,
  // may be infinite or undefined.
  for (int i = 0; i < 3; ++i)
    if (!(i == 2 ? ParseSeparation : ParseNumber)(rest[6 + i], *numbers[i]))
      return fail(std::string(Keys[6 + i]) + " is not a number");
  // The checks may be undefined for a run that blew up, as its separation.
  for (std::string_view check : Words(rest[9])) {
    double value;
    if (!ParseSeparation(check, value)) return fail("a check that is not a number");
    piece.Row.Checks.emplace_back(check);
  }
  // SurveyCsv writes one column for each of CheckNames(), so another number of checks would shift
  // the row against its header.
  if (piece.Row.Checks.size() != CheckNames().size())
    return fail("checks: " + std::to_string(CheckNames().size()) + " numbers");
  return piece;
}

CollectedSurvey ReadPieces(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code code;
  fs::directory_iterator entries(folder, code);
  if (code) Fail("cannot read the folder " + folder + ": " + code.message());
  // The order also settles which piece comes first and so sets the shape that the others are held
  // against.
  std::map<std::string, std::string> files;  // sorted, so that messages do not depend on the folder's order
  for (const auto& entry : entries)
    if (entry.path().extension() == ".piece") files.emplace(entry.path().filename().string(), entry.path().string());
  if (files.empty()) Fail("no survey pieces (*.piece) in " + folder);
  CollectedSurvey survey;
  std::map<int, SurveyRow> rows;
  std::string firstPath;
  for (const auto& [name, path] : files) {
    std::FILE* file = OpenRegularFileStream(path);
    if (!file) Fail("cannot read " + path);
    std::string text(LargestPieceBytes + 1, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    std::string error;
    auto piece = ParsePiece(text, error);
    if (!piece) Fail(path + ": " + error);
    // The first piece sets the shape. The comparison takes in the identity, so pieces with equal
    // names and counts but other ranges or options are still refused.
    if (firstPath.empty()) survey.Shape = piece->Shape, firstPath = path;
    else if (!(piece->Shape == survey.Shape))
      Fail(path + ": a piece of another survey than " + firstPath + " (another file, range or run option)");
    // A piece copied under another run's name stops here. As the shapes are equal by now, two
    // files can't hold the same run, and the emplace below never meets a run it already has.
    if (PieceName(piece->Shape, piece->Row.Run) != name) Fail(path + ": holds run " + std::to_string(piece->Row.Run));
    rows.emplace(piece->Row.Run, piece->Row);
  }
  // Goes by the shape's count and not by the pieces found, so a missing run is named. The rows end
  // up with run r at index r - 1.
  for (int run = 1; run <= survey.Shape.Runs(); ++run) {
    const auto found = rows.find(run);
    if (found == rows.end())
      Fail("run " + std::to_string(run) + " of " + std::to_string(survey.Shape.Runs()) + " is missing: no " +
           PieceName(survey.Shape, run) + " in " + folder);
    survey.Rows.push_back(found->second);
  }
  return survey;
}

}  // namespace kd::batch
