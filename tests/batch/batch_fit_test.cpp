// The pieces of fit: the view through the two centres, the view that the
// scale and velocity fix, the score's ranking of better and worse matches
// of known encounters (the table of docs/fit.md), the target's readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "batch/failure.h"
#include "batch/fit/fit_search.h"
#include "batch/info.h"
#include "batch_harness.h"
#include "engine/sky_view.h"
#include "synthetic_pair.h"

namespace {

using namespace kd;
using namespace kd::batch;

// The recovery test's pair and budget (the default 2,000 particles a
// galaxy): well under a minute on two cores.
constexpr int RecoveredPair = 0, RecoveryIslands = 4;
constexpr long RecoveryEvaluations = 3000;

// The pair drawn and read back as a fit's target, its scale and velocity
// given in the settings.
FitTarget KnownTarget(const batch_test::SyntheticPair& pair, FitSettings& settings) {
  batch_test::Folder folder;
  const batch_test::SyntheticPicture drawn = batch_test::DrawSyntheticPair(pair);
  WriteRgbPng(folder.Path("t.png"), drawn.Picture.Pixels.data(), drawn.Picture.Width_px, drawn.Picture.Height_px);
  settings.Scale_kpcPerPx = drawn.Scale_kpcPerPx;
  settings.VelocityDifference_kms = drawn.Velocity_kms;
  return LoadFitTarget(folder.Path("t.png"), pair.Centre1, pair.Centre2, "");
}

TEST(BatchFit, TheViewPutsTheCoresOnTheirPixelsRightHanded) {
  const double core1[3] = {-3, 1, 2}, core2[3] = {5, -2, 7};
  for (const double cosPolar : {0.9, 0.2, -0.6})
    for (const double azimuth : {10.0, 135.0, 290.0}) {
      double toward[3];
      ViewDirection(cosPolar, azimuth, toward);
      const auto view = ViewThroughCores(toward, core1, core2, {40, 70}, {130, 20}, 0.1);
      ASSERT_TRUE(view);
      const Pixel p1 = PixelOf(*view, core1[0], core1[1], core1[2]), p2 = PixelOf(*view, core2[0], core2[1], core2[2]);
      EXPECT_NEAR(p1.Column, 40, 1e-9);
      EXPECT_NEAR(p1.Row, 70, 1e-9);
      EXPECT_NEAR(p2.Column, 130, 1e-9);
      EXPECT_NEAR(p2.Row, 20, 1e-9);
      // Right x Up = Toward: the picture is seen, not mirrored.
      const double* r = view->Right;
      const double* u = view->Up;
      const double cross[3] = {r[1] * u[2] - r[2] * u[1], r[2] * u[0] - r[0] * u[2], r[0] * u[1] - r[1] * u[0]};
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(cross[i], toward[i], 1e-12);
    }
  double along[3] = {8, -3, 5};
  for (double& a : along) a /= std::sqrt(98.0);
  EXPECT_FALSE(ViewThroughCores(along, core1, core2, {40, 70}, {130, 20}, 0.1));
}

TEST(BatchFit, TheScaleAndVelocityFixTheViewUpToItsMirrors) {
  CoreMoment cores;
  const double d[3] = {20, 6, 0}, v[3] = {0.05, 0.12, 0};
  for (int i = 0; i < 3; ++i) cores.Core2[i] = d[i], cores.Velocity[i] = v[i];
  const double sky = 15, away = 5;
  for (int branch = 0; branch < 4; ++branch) {
    double t[3];
    ViewShowing(cores, sky, away, branch, t);
    const double along = d[0] * t[0] + d[1] * t[1] + d[2] * t[2];
    EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] - along * along), sky, 1e-9) << branch;
    EXPECT_NEAR(-(v[0] * t[0] + v[1] * t[1]) * KmsPerVelocityUnit, away, 1e-9) << branch;
    EXPECT_EQ(t[2] > 0, (branch & 2) == 0) << branch;  // seen from above: anticlockwise
    EXPECT_EQ(along > 0, (branch & 1) == 0) << branch;
  }
}

// The score of each known pair's true encounter against worse ones: each
// change of the truth that makes the picture visibly different scores
// lower, the larger change lower still, and random encounters lowest.
TEST(BatchFit, TheScoreRanksBetterMatchesHigher) {
  struct Change {
    const char* Name;
    void (*Apply)(EncounterGuess&, double size);
  };
  const Change changes[] = {
      {"pericentre", [](EncounterGuess& g, double s) { g.Pericentre_kpc *= 1 + 0.5 * s; }},
      {"mass ratio", [](EncounterGuess& g, double s) { g.MassRatio *= 1 + 1.5 * s; }},
      {"time", [](EncounterGuess& g, double s) { g.TimeSincePericentre_myr *= 1 + 0.6 * s; }},
      {"view", [](EncounterGuess& g, double s) { g.ViewAzimuth_deg += 40 * s; }},
      {"disc 2", [](EncounterGuess& g, double s) { g.Inclination_deg[2] += 60 * s; }},
  };
  std::mt19937 random(8);
  std::uniform_real_distribution<double> uniform(0, 1);
  for (const batch_test::SyntheticPair& pair : batch_test::SyntheticPairs()) {
    SCOPED_TRACE(pair.Name);
    batch_test::Folder folder;
    const batch_test::SyntheticPicture drawn = batch_test::DrawSyntheticPair(pair);
    WriteRgbPng(folder.Path("t.png"), drawn.Picture.Pixels.data(), drawn.Picture.Width_px, drawn.Picture.Height_px);
    FitSettings settings;
    settings.Model.ParticlesPerGalaxy = 2000;  // the examples of the fit's documentation
    const FitContext context =
        MakeFitContext(LoadFitTarget(folder.Path("t.png"), pair.Centre1, pair.Centre2, ""), settings);
    const double truth = EvaluateGuess(context, pair.Truth, Described::AsGiven).Similarity;
    std::printf("%-20s truth %.3f", pair.Name.c_str(), truth);
    for (const Change& change : changes) {
      double scores[2];
      for (int k = 0; k < 2; ++k) {
        EncounterGuess g = pair.Truth;
        change.Apply(g, k == 0 ? 0.5 : 1.0);
        scores[k] = EvaluateGuess(context, g, Described::AsGiven).Similarity;
      }
      std::printf(", %s %.3f %.3f", change.Name, scores[0], scores[1]);
      EXPECT_LT(scores[0], truth) << change.Name;
      EXPECT_LT(scores[1], truth) << change.Name;
    }
    double randomMean = 0;
    for (int k = 0; k < 20; ++k) {
      double unit[FitDimensions];
      for (double& u : unit) u = uniform(random);
      randomMean += EvaluateGuess(context, GuessOf(unit, context.Settings.Ranges), Described::BySearch).Similarity / 20;
    }
    std::printf(", random %.3f\n", randomMean);
    EXPECT_LT(randomMean, 0.6 * truth);
  }
}

// One run carries the four looks of each disc: the candidate is the best of
// the 16 pairs, each scored exactly as a run of its own of a quarter of the
// particles would score it, and its coordinates replay it.
TEST(BatchFit, OneRunScoresEveryLookOfBothSpins) {
  FitSettings settings;
  const FitTarget target = KnownTarget(batch_test::SyntheticPairs()[2], settings);
  const FitContext context = MakeFitContext(target, settings);
  // Each look a quarter of the run's particles: a run of its own of that many.
  settings.Model.ParticlesPerGalaxy /= SpinLooks;
  const FitContext alone = MakeFitContext(target, settings);
  std::mt19937 random(3);
  std::uniform_real_distribution<double> uniform(0, 1);
  for (int trial = 0; trial < 2; ++trial) {
    double unit[FitDimensions];
    for (double& u : unit) u = uniform(random);
    const Candidate best = Evaluate(context, unit);
    ASSERT_GT(best.Value, WorstValue);
    double highest = WorstValue;
    for (int k1 = 0; k1 < SpinLooks; ++k1)
      for (int k2 = 0; k2 < SpinLooks; ++k2) {
        double mirrored[FitDimensions];
        std::copy(unit, unit + FitDimensions, mirrored);
        MirrorSpins(mirrored, k1, k2);
        highest = std::max(highest,
                           EvaluateGuess(alone, GuessOf(mirrored, alone.Settings.Ranges), Described::BySearch).Value);
      }
    EXPECT_EQ(best.Value, highest);
    const Candidate replayed = EvaluateGuess(alone, GuessOf(best.Unit, alone.Settings.Ranges), Described::BySearch);
    EXPECT_EQ(replayed.Value, best.Value);
    EXPECT_EQ(FamilyOf(replayed.Guess), FamilyOf(best.Guess));
  }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KD_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KD_TEST_UNDER_ASAN)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// The search finds a known encounter within a small budget: the mass ratio
// within 25%, the pericentre within 30%, each disc's sense, and 85% of the
// true encounter's score (87% since the adaptive scheme's processed kick;
// 87-90% with 3,000 to 5,000 evaluations, so the budget's result moves
// with any change of the model's bits by a few points; the full budget's
// 90% is the benchmark's). Candidates of 2,000 particles a galaxy, half the
// fit's default, keep it within half a minute on two cores. Fixed islands
// and seeds: the same result on any number of threads.
TEST(BatchFit, TheSearchRecoversAKnownEncounter) {
  if (UnderAddressSanitizer)
    GTEST_SKIP() << "the search's quality, not its memory: too slow under the sanitizers, whose other fit tests run "
                    "its code";
  const batch_test::SyntheticPair pair = batch_test::SyntheticPairs()[RecoveredPair];
  FitSettings settings;
  settings.Model.ParticlesPerGalaxy = 2000;
  const FitContext context = MakeFitContext(KnownTarget(pair, settings), settings);
  SearchPlan plan;
  plan.Islands = plan.IslandsHere = RecoveryIslands;
  plan.Threads = 2;
  plan.EvaluationsPerIsland = RecoveryEvaluations / RecoveryIslands;
  const SearchResult result = Search(context, plan, [] { return false; }, {});
  ASSERT_FALSE(result.Best.empty());
  const Candidate& found = result.Best.front();
  const Candidate truth = EvaluateGuess(context, pair.Truth, Described::AsGiven);
  const EncounterGuess& g = found.Guess;
  const EncounterGuess& t = pair.Truth;
  std::printf("%s: %.3f of the truth's %.3f, q %.2f (%.2f), rp %.1f (%.1f), %s\n", pair.Name.c_str(), found.Value,
              truth.Value, g.MassRatio, t.MassRatio, g.Pericentre_kpc, t.Pericentre_kpc, FamilyOf(g).c_str());
  EXPECT_NEAR(g.MassRatio / t.MassRatio, 1, 0.25);
  EXPECT_NEAR(g.Pericentre_kpc / t.Pericentre_kpc, 1, 0.3);
  for (int d = 1; d <= 2; ++d) EXPECT_EQ(g.Inclination_deg[d] < 90, t.Inclination_deg[d] < 90) << "disc " << d;
  EXPECT_GE(found.Value, 0.85 * truth.Value);
}

// The tails' overlap: full for the same light, partial for a part of it,
// and nothing (not less) for light in the wrong place, where the
// correlation falls below what a dark map scores.
TEST(BatchFit, TheTailsOverlapCostsMisplacedLightNoMoreThanNone) {
  const auto band = [](int from, int to) {
    LightMap m{32, 8, std::vector<float>(32 * 8, 0.0f)};
    for (int y = 0; y < 8; ++y)
      for (int x = from; x < to; ++x)
        m.Value[static_cast<size_t>(y) * 32 + x] = 0.2f + 0.1f * static_cast<float>(x % 5);
    return m;
  };
  const LightMap tail = band(0, 8), dark = band(0, 0), misplaced = band(16, 24), half = band(0, 4);
  const std::vector<uint8_t> none;
  EXPECT_DOUBLE_EQ(LightOverlap(tail, tail, none), 1);
  EXPECT_NEAR(LightOverlap(tail, half, none), 0.5, 0.05);
  EXPECT_EQ(LightOverlap(tail, dark, none), 0);
  EXPECT_EQ(LightOverlap(tail, misplaced, none), 0);
  EXPECT_LT(LightSimilarity(tail, misplaced, none), LightSimilarity(tail, dark, none));
  std::vector<uint8_t> ignoreTail(32 * 8, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ignoreTail[static_cast<size_t>(y) * 32 + x] = 1;
  EXPECT_EQ(LightOverlap(tail, tail, ignoreTail), 0);
}

TEST(BatchFit, CentresAndMasksAreCheckedAndJpegIsRead) {
  EXPECT_EQ(ParseCentre("12.5, 40", "--centre1").Column, 12.5);
  for (const char* bad : {"", "12", "12,", "a,b", "1,2,3", "nan,4"})
    EXPECT_THROW(ParseCentre(bad, "--centre1"), Failure) << bad;
  std::string error;
  const RgbImage some{2, 2, {0, 0xFFFFFF, 0, 0}}, none{2, 2, {0, 0, 0, 0}}, all{2, 2, {1, 1, 1, 1}};
  EXPECT_EQ(*MaskPixels(some, 2, 2, error), (std::vector<uint8_t>{0, 1, 0, 0}));
  for (const RgbImage* mask : {&none, &all}) EXPECT_FALSE(MaskPixels(*mask, 2, 2, error));
  EXPECT_FALSE(MaskPixels(some, 3, 2, error));

  batch_test::Folder folder;
  const RgbImage grey{64, 48, std::vector<uint32_t>(64 * 48, 0x808080)};
  WriteRgbPng(folder.Path("grey.png"), grey.Pixels.data(), 64, 48);
  ASSERT_EQ(batch_test::RunShell("ffmpeg -loglevel error -i grey.png grey.jpg", folder.Dir()).Status, 0);
  const std::string jpeg = folder.Read("grey.jpg");
  const auto picture =
      DecodeTargetPicture(std::span(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size()), error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->Width_px, 64);
  EXPECT_EQ(picture->Height_px, 48);
  EXPECT_NEAR(static_cast<int>(picture->Pixels[100] & 255), 128, 4);
  const std::string notJpeg = "\xFF\xD8\xFF garbage";
  EXPECT_FALSE(DecodeTargetPicture(std::span(reinterpret_cast<const uint8_t*>(notJpeg.data()), notJpeg.size()), error));
  EXPECT_NE(error.find("JPEG"), std::string::npos) << error;
}

}  // namespace
