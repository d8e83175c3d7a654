// kosmodyn-batch fit end to end on pictures the test draws of known
// encounters (synthetic_pair.h): what it writes (and BEST.SIM read back by
// info), the same result through a job list and its collection, Ctrl+C,
// and bad input or a missing search module ending in one line with nothing
// written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/fit/fit_outputs.h"
#include "batch/fit/fit_search.h"
#include "batch/info.h"
#include "batch/picture_files.h"
#include "batch_harness.h"
#include "synthetic_pair.h"

namespace {

using namespace kd;
using namespace kd::batch;
using batch_test::Folder;
using batch_test::RunBatch;
using batch_test::RunShell;

// Column first, then row, joined by a bare comma: the form that --centre1 and --centre2 take as
// one argument.
std::string CentreText(Pixel p) { return ShortNumber(p.Column) + "," + ShortNumber(p.Row); }

// The prograde pair as target.png in the folder, and the fit's arguments for it.
std::vector<std::string> PrepareTarget(const Folder& folder) {
  const batch_test::SyntheticPair pair = batch_test::SyntheticPairs()[0];
  const batch_test::SyntheticPicture drawn = batch_test::DrawSyntheticPair(pair);
  WriteRgbPng(folder.Path("target.png"), drawn.Picture.Pixels.data(), drawn.Picture.Width_px, drawn.Picture.Height_px);
  return {"fit",
          "target.png",
          "--centre1",
          CentreText(pair.Centre1),
          "--centre2",
          CentreText(pair.Centre2),
          "--scale",
          Exact(drawn.Scale_kpcPerPx),
          "--velocity-difference",
          Exact(drawn.Velocity_kms),
          "--particles",
          "500"};
}

// Takes its list by value, so the caller's stays as it was and can be extended in several ways, as
// for the job list, the collection and the whole run below.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Cuts at every comma, with no regard for quotes. A line that ends in a comma loses its last,
// empty cell ("a,b," gives two cells), so a row reaches its full count only if its last cell is
// filled.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// Reads the number after the first place where the label stands; stod passes over leading blanks
// and stops at whatever follows the digits. A missing label gives NAN, which fails any
// EXPECT_NEAR, while a label with no number after it makes stod throw.
double NumberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  return at == std::string::npos ? NAN : std::stod(text.substr(at + label.size()));
}

TEST(BatchFitProgram, WritesTheBestEncounterItsPictureTheCandidatesAndAFilm) {
  Folder folder;
  const auto args = PrepareTarget(folder);
  const auto result = RunBatch(
      With(args, {"--evaluations", "96", "--islands", "2", "--jobs", "2", "--out", "out", "--movie", "out/best.mp4"}),
      folder.Dir());
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_NE(result.Out.find("best score"), std::string::npos) << result.Out;
  EXPECT_EQ(folder.Files("out"), (std::vector<std::string>{"BEST.SIM", "best.mp4", "best.png", "fit.csv"}));

  const auto rows = CsvRows(folder.Read("out/fit.csv"));
  // A line of headings and one to twenty candidates. At least one must be there, for rows[1] is
  // read below.
  ASSERT_GE(rows.size(), 2u);
  ASSERT_LE(rows.size(), 21u);
  for (const auto& row : rows) EXPECT_EQ(row.size(), 31u);
  // Starts at 2 because row 0 holds the headings, which are no numbers for stod: from row 1 on,
  // column 2 may only fall or stay equal.
  for (size_t r = 2; r < rows.size(); ++r) EXPECT_GE(std::stod(rows[r - 1][2]), std::stod(rows[r][2]));

  // Target, model and overlay side by side above the lines of text.
  const RgbImage sheet = ReadPng(folder.Path("out/best.png"));
  // max gives back the sheet's own width once that is at least 3 * 160 + 16 = 496, so this is a
  // lower bound: 600 passes, while 480 is compared with 496 and fails.
  EXPECT_EQ(sheet.Width_px, std::max(3 * 160 + 16, sheet.Width_px));
  EXPECT_GT(sheet.Height_px, 120);
  // An MP4 opens with a box whose first four bytes are its size and the next four its type, ftyp.
  EXPECT_EQ(folder.Read("out/best.mp4").substr(4, 4), "ftyp");

  // The menus' file holds the fitted orbit: info finds its pericentre and
  // eccentricity (the scene is turned to the view, which keeps both).
  EXPECT_EQ(folder.Read("out/BEST.SIM").size(), 150u);
  const auto info = RunBatch({"info", "out/BEST.SIM"}, folder.Dir());
  ASSERT_EQ(info.Status, 0) << info.Err;
  const double pericentre = std::stod(rows[1][5]), eccentricity = std::stod(rows[1][6]);
  EXPECT_NEAR(NumberAfter(info.Out, "pericentre "), pericentre, 0.01 * pericentre) << info.Out;
  EXPECT_NEAR(NumberAfter(info.Out, "eccentricity "), eccentricity, 0.01) << info.Out;
}

TEST(BatchFitProgram, AJobListAndItsCollectionGiveTheSameBestAsOneRun) {
  Folder folder;
  const auto args = With(PrepareTarget(folder), {"--evaluations", "64", "--islands", "2", "--seed", "5"});
  const auto jobs = RunBatch(With(args, {"--list-jobs", "--out", "pieces"}), folder.Dir());
  ASSERT_EQ(jobs.Status, 0) << jobs.Err;
  folder.Write("jobs.txt", jobs.Out);
  EXPECT_EQ(std::count(jobs.Out.begin(), jobs.Out.end(), '\n'), 2);
  // The first job that fails stops the rest and makes parallel's own status non-zero, which the
  // next line catches.
  const auto ran = RunShell("parallel --halt now,fail=1 < jobs.txt", folder.Dir());
  ASSERT_EQ(ran.Status, 0) << ran.Err;
  EXPECT_EQ(folder.Files("pieces"), (std::vector<std::string>{"island-0000.csv", "island-0001.csv"}));
  // No --out here: the collection puts its fit.csv and BEST.SIM beside the islands' files in
  // pieces, where they are read below.
  const auto collected = RunBatch(With(args, {"--collect", "pieces"}), folder.Dir());
  ASSERT_EQ(collected.Status, 0) << collected.Err;

  const auto whole = RunBatch(With(args, {"--jobs", "2", "--out", "whole"}), folder.Dir());
  ASSERT_EQ(whole.Status, 0) << whole.Err;
  const auto a = CsvRows(folder.Read("pieces/fit.csv")), b = CsvRows(folder.Read("whole/fit.csv"));
  ASSERT_GE(a.size(), 2u);
  ASSERT_GE(b.size(), 2u);
  // Only the best candidate's row is compared, as text and cell by cell, so its numbers must agree
  // to the last printed digit.
  EXPECT_EQ(a[1], b[1]);
  EXPECT_EQ(folder.Read("pieces/BEST.SIM"), folder.Read("whole/BEST.SIM"));
}

TEST(BatchFitProgram, CtrlCLeavesTheBestSoFarCompleteAndNoTemporaries) {
  Folder folder;
  std::string command = batch_test::ProgramPath();
  // Ten minutes is far beyond the four seconds before the signal, so the run ends by the signal
  // and not by its own limit.
  for (const std::string& arg : With(PrepareTarget(folder), {"--minutes", "10", "--jobs", "2", "--out", "out"}))
    command += " '" + arg + "'";
  // $! is the program started in the background; wait hands on its exit status, which becomes the
  // shell's and so result.Status. The four seconds must be enough for a first candidate, since
  // fit.csv has to hold a row below its headings.
  const auto result = RunShell(command + " & sleep 4; kill -INT $!; wait $!", folder.Dir());
  // Ended as interrupted, as every subcommand ends, after its results.
  EXPECT_EQ(result.Status, 128 + 2) << result.Err;
  EXPECT_EQ(result.Err, "kosmodyn-batch: interrupted by SIGINT\n");
  EXPECT_NE(result.Out.find("interrupted after"), std::string::npos) << result.Out;
  EXPECT_EQ(folder.Files("out"), (std::vector<std::string>{"BEST.SIM", "best.png", "fit.csv"}));
  EXPECT_GE(CsvRows(folder.Read("out/fit.csv")).size(), 2u);
}

TEST(BatchFitProgram, BadInputEndsInOneLineAndWritesNothing) {
  Folder folder;
  PrepareTarget(folder);
  folder.Write("notapicture.png", "hello");
  const RgbImage black{160, 120, std::vector<uint32_t>(160 * 120, 0)};
  const RgbImage white{160, 120, std::vector<uint32_t>(160 * 120, 0xFFFFFF)};
  const RgbImage small{16, 12, std::vector<uint32_t>(16 * 12, 0xFFFFFF)};
  WriteRgbPng(folder.Path("black.png"), black.Pixels.data(), 160, 120);
  WriteRgbPng(folder.Path("white.png"), white.Pixels.data(), 160, 120);
  WriteRgbPng(folder.Path("small.png"), small.Pixels.data(), 16, 12);
  const std::vector<std::string> good = {"target.png", "--centre1", "60,60", "--centre2", "100,50"};
  // Column 170 lies outside a picture 160 wide, 60,60 and 61,61 are only about 1.4 pixels apart,
  // 3:1 and 10:5 run downwards, and island 2 of 2 doesn't exist because islands count from 0. A
  // black mask marks no pixel, a white one marks them all, and the small one is not of the
  // target's size.
  const std::vector<std::vector<std::string>> cases = {
      {"missing.png", "--centre1", "60,60", "--centre2", "100,50"},
      {"notapicture.png", "--centre1", "60,60", "--centre2", "100,50"},
      {"target.png", "--centre1", "60,60", "--centre2", "170,50"},
      {"target.png", "--centre1", "-1,60", "--centre2", "100,50"},
      {"target.png", "--centre1", "60,60", "--centre2", "61,61"},
      {"target.png", "--centre1", "60;60", "--centre2", "100,50"},
      With(good, {"--mask", "black.png"}),
      With(good, {"--mask", "white.png"}),
      With(good, {"--mask", "small.png"}),
      With(good, {"--mass-ratio", "3:1"}),
      With(good, {"--pericentre", "10:5"}),
      With(good, {"--radius", "2:20"}),
      With(good, {"--time", "a:b"}),
      With(good, {"--evaluations", "10", "--minutes", "1"}),
      With(good, {"--scale", "-1"}),
      With(good, {"--movie", "film.avi"}),
      With(good, {"--movie", "film.gif", "--any-player"}),
      With(good, {"--any-player"}),
      With(good, {"--islands", "2", "--island", "2"}),
  };
  // The cases share one folder, so an "out" left behind by one would fail the later ones as well.
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + " " + args.back());
    const auto result = RunBatch(With(With({"fit"}, args), {"--out", "out", "--evaluations", "16"}), folder.Dir());
    EXPECT_NE(result.Status, 0);
    EXPECT_TRUE(batch_test::IsOneLine(result.Err)) << result.Err;
    EXPECT_FALSE(folder.Exists("out"));
  }
}

// The search is a module beside the program: a copy of the program without
// it says so in one line and writes nothing; everything else still works.
TEST(BatchFitProgram, WithoutItsModuleTheFitEndsInOneLineNamingIt) {
  Folder folder;
  const std::vector<std::string> args = PrepareTarget(folder);
  std::filesystem::create_directory(folder.Path("alone"));
  std::filesystem::copy_file(batch_test::ProgramPath(), folder.Path("alone/kosmodyn-batch"));
  std::string command = "alone/kosmodyn-batch";
  for (const std::string& arg : With(args, {"--out", "out", "--evaluations", "16"})) command += " '" + arg + "'";
  const auto result = RunShell(command, folder.Dir());
  EXPECT_EQ(result.Status, 1);
  EXPECT_TRUE(batch_test::IsOneLine(result.Err)) << result.Err;
  EXPECT_NE(result.Err.find(FitModuleFile), std::string::npos) << result.Err;
  EXPECT_FALSE(folder.Exists("out"));
  // The same copy still runs another subcommand, so the module can't be needed at start-up.
  EXPECT_EQ(RunShell("alone/kosmodyn-batch orbit -o ORBIT.SIM", folder.Dir()).Status, 0);
}

}  // namespace
