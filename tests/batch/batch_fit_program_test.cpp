// kosmodyn-batch fit end to end on pictures the test draws of known
// encounters (synthetic_pair.h): what it recovers within a small budget,
// what it writes, its job list and collection, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/fit/fit_outputs.h"
#include "batch/fit/fit_score.h"
#include "batch_harness.h"
#include "synthetic_pair.h"

namespace {

using namespace kd;
using namespace kd::batch;
using batch_test::Folder;
using batch_test::RunBatch;

std::string CentreText(Pixel p) { return std::to_string(p.Column) + "," + std::to_string(p.Row); }

std::vector<std::string> FitArguments(const batch_test::SyntheticPair& pair, const batch_test::SyntheticPicture& drawn,
                                      const std::string& picture) {
  return {"fit", picture, "--centre1", CentreText(pair.Centre1), "--centre2", CentreText(pair.Centre2), "--scale",
          Exact(drawn.Scale_kpcPerPx), "--velocity-difference", Exact(drawn.Velocity_kms), "--mass-ratio", "0.2:2",
          "--pericentre", "5:20", "--eccentricity", "0.8:1.2", "--time", "100:450"};
}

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

TEST(BatchFitProgram, RecoversKnownEncounters) {
  const long budget = std::getenv("KD_FIT_EVALUATIONS") ? std::atol(std::getenv("KD_FIT_EVALUATIONS")) : 600;
  for (const batch_test::SyntheticPair& pair : batch_test::SyntheticPairs()) {
    SCOPED_TRACE(pair.Name);
    Folder folder;
    const batch_test::SyntheticPicture drawn = batch_test::DrawSyntheticPair(pair);
    WriteRgbPng(folder.Path("target.png"), drawn.Picture.Pixels.data(), drawn.Picture.Width, drawn.Picture.Height);
    std::vector<std::string> args = FitArguments(pair, drawn, "target.png");
    args.insert(args.end(), {"--evaluations", std::to_string(budget), "--islands", "4", "--jobs", "2", "--out", "out"});
    const auto result = RunBatch(args, folder.Dir());
    ASSERT_EQ(result.Status, 0) << result.Err;
    std::cout << result.Out;
    if (const char* keep = std::getenv("KD_FIT_KEEP"))
      std::filesystem::copy(folder.Dir(), std::string(keep) + "/" + pair.Name.substr(0, 5),
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const auto rows = CsvRows(folder.Read("out/fit.csv"));
    ASSERT_GE(rows.size(), 2u);
    const auto& best = rows[1];
    const double value = std::stod(best[2]), ratio = std::stod(best[4]), pericentre = std::stod(best[5]);
    const double incl1 = std::stod(best[8]), incl2 = std::stod(best[11]);

    // The true encounter scored by the same rule, with the fit's candidates' discs.
    FitSettings settings;
    settings.Ranges = {0.2, 2, 5, 20, 0.8, 1.2, 100, 450, 4, 15};
    settings.Scale_kpcPerPx = drawn.Scale_kpcPerPx;
    settings.VelocityDifference_kms = drawn.Velocity_kms;
    FitTarget target = LoadFitTarget(folder.Path("target.png"), pair.Centre1, pair.Centre2, "");
    const FitContext context = MakeFitContext(target, settings);
    const Candidate truth = EvaluateGuess(context, pair.Truth, Described::AsGiven);
    const double trueValue = truth.Value;
    std::cout << "truth similarity " << truth.Similarity << " scale " << truth.Scale_kpcPerPx << " vs " << drawn.Scale_kpcPerPx << "\n";
    if (std::getenv("KD_FIT_KEEP")) {
      SearchResult r; Keep(r, truth);
      WriteFitResults(std::string(std::getenv("KD_FIT_KEEP")) + "/" + pair.Name.substr(0, 5), context, target, r, "");
    }
    std::cout << pair.Name << ": value " << value << " (truth " << trueValue << "), ratio " << ratio << " (truth "
              << pair.Truth.MassRatio << "), pericentre " << pericentre << " (" << pair.Truth.Pericentre_kpc
              << "), incl " << incl1 << "/" << incl2 << "\n";
    EXPECT_GE(value, 0.9 * trueValue);
    EXPECT_NEAR(ratio / pair.Truth.MassRatio, 1, 0.25);
    EXPECT_NEAR(pericentre / pair.Truth.Pericentre_kpc, 1, 0.3);
    EXPECT_EQ(incl1 < 90, pair.Truth.Inclination_deg[1] < 90);
    EXPECT_EQ(incl2 < 90, pair.Truth.Inclination_deg[2] < 90);
  }
}

}  // namespace
