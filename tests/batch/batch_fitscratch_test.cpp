/*
 * Prints how the fit's score changes around each known encounter, as a table to read by eye:
 * nothing is asserted. Each pair is drawn, read back as a target and scored at its true
 * coordinates, then with one coordinate shifted at a time. Random points follow, to show what
 * chance alone scores.
 */
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <algorithm>
#include <cstdio>
#include "batch/fit/fit_outputs.h"
#include "batch/fit/fit_score.h"
#include "batch_harness.h"
#include "synthetic_pair.h"
using namespace kd; using namespace kd::batch;
TEST(Scratch, Basin) {
  for (const auto& pair : batch_test::SyntheticPairs()) {
    batch_test::Folder folder;
    const auto drawn = batch_test::DrawSyntheticPair(pair);
    WriteRgbPng(folder.Path("t.png"), drawn.Picture.Pixels.data(), drawn.Picture.Width, drawn.Picture.Height);
    FitSettings settings; settings.Scale_kpcPerPx = drawn.Scale_kpcPerPx; if (getenv("GRID")) settings.GridSide = atoi(getenv("GRID"));
    FitTarget target = LoadFitTarget(folder.Path("t.png"), pair.Centre1, pair.Centre2, "");
    const FitContext context = MakeFitContext(target, settings);
    double unit[FitDimensions]; UnitOf(pair.Truth, settings.Ranges, unit);
    std::cout << pair.Name << " truth " << Evaluate(context, unit).Value << "\n";
    for (int d = 0; d < FitDimensions; ++d) {
      std::cout << " dim " << d << ":";
      for (double delta : {-0.2, -0.1, -0.05, -0.02, 0.02, 0.05, 0.1, 0.2}) {
        // Clamped to the unit range, so near an edge several shifts score the same point: from
        // 0.95 both +0.1 and +0.2 give 1.0.
        double u[FitDimensions]; std::copy(unit, unit + FitDimensions, u); u[d] = std::clamp(u[d] + delta, 0.0, 1.0);
        std::printf(" %+.2f:%.2f", delta, Evaluate(context, u).Value);
      }
      std::cout << "\n";
    }
    std::mt19937 rng(1); std::uniform_real_distribution<double> U(0,1);
    std::vector<double> random; for (int k = 0; k < 200; ++k) { double u[FitDimensions]; for (double& x : u) x = U(rng); random.push_back(Evaluate(context, u).Value); }
    // Ascending order makes indices 100 and 180 of the 200 the median and the 90% mark.
    std::sort(random.begin(), random.end());
    std::printf(" random: median %.2f, 90%% %.2f, max %.2f\n", random[100], random[180], random.back());
  }
}
