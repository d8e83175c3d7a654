// kosmodyn-batch fit: candidate runs per second at 2 x 2,000 particles on
// one thread, two and every core (the same search, islands one per thread),
// and at the fit's default particles on two threads; the recovery of the three known encounters of the tests with the full
// budget on 16 islands and with the mass ratio held at the truth's, the
// score of each truth with its mass ratio scaled, and how narrow the truth's
// peak is. The rates, their ratios and the tables are printed at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "batch/fit/fit_search.h"
#include "batch/usable_cores.h"
#include "synthetic_pair.h"

namespace {

using namespace kd;
using namespace kd::batch;

constexpr long RecoveryBudget = 20000;  // the fit's default
// The recovery's restarts are fixed, so that its table is the same on any
// machine; it runs on at most four threads, leaving the rest of a shared
// machine alone.
constexpr int RecoveryIslands = 16, RecoveryThreads = 4;

int EveryCore() { return UsableCores(); }

bool NeverStop() { return false; }

struct Target {
  batch_test::SyntheticPair Pair;
  batch_test::SyntheticPicture Drawn;
  FitTarget Loaded;
};

Target MakeTarget(int index) {
  Target t{batch_test::SyntheticPairs()[index], {}, {}};
  t.Drawn = batch_test::DrawSyntheticPair(t.Pair);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("kd-fit-bench-" + std::to_string(getpid()) + ".png")).string();
  WriteRgbPng(path, t.Drawn.Picture.Pixels.data(), t.Drawn.Picture.Width_px, t.Drawn.Picture.Height_px);
  t.Loaded = LoadFitTarget(path, t.Pair.Centre1, t.Pair.Centre2, "");
  std::filesystem::remove(path);
  return t;
}

FitSettings KnownScaleAndVelocity(const Target& t) {
  FitSettings settings;
  settings.Scale_kpcPerPx = t.Drawn.Scale_kpcPerPx;
  settings.VelocityDifference_kms = t.Drawn.Velocity_kms;
  return settings;
}

// Candidate runs per second by threads and particles a galaxy.
std::map<std::pair<int, int>, double>& RunsPerSecond() {
  static std::map<std::pair<int, int>, double> rates;  // the benchmark's own bookkeeping
  return rates;
}
std::vector<std::string>& RecoveryLines() {
  static std::vector<std::string> lines;
  return lines;
}

void BM_CandidateRuns(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const Target target = MakeTarget(0);
  FitSettings settings = KnownScaleAndVelocity(target);
  settings.Model.ParticlesPerGalaxy = static_cast<int>(state.range(1));
  const FitContext context = MakeFitContext(target.Loaded, settings);
  SearchPlan plan;
  plan.Islands = plan.IslandsHere = plan.Threads = threads;
  plan.EvaluationsPerIsland = 400;
  double best = 0;
  for (auto _ : state) {
    const SearchResult result = Search(context, plan, NeverStop, {});
    best = std::max(best, result.Evaluations / result.Seconds);
  }
  RunsPerSecond()[{threads, settings.Model.ParticlesPerGalaxy}] = best;
  state.counters["runs_per_s"] = best;
  state.counters["runs_per_s_per_core"] = best / threads;
}

// Fits a target with the given settings and plan and lists the truth, the
// best found and the best of the truth's family, and the found and the
// truth scored on a quarter of the particles, as the search sees them.
void Recover(const Target& target, const FitSettings& settings, const SearchPlan& plan, const std::string& label) {
  const FitContext context = MakeFitContext(target.Loaded, settings);
  const Candidate truth = EvaluateGuess(context, target.Pair.Truth, Described::AsGiven);
  const SearchResult result = Search(context, plan, NeverStop, {});
  const EncounterGuess& t = target.Pair.Truth;
  const std::string truthFamily = FamilyOf(truth.Guess);
  const auto sense = [](double inclination) { return inclination < 90 ? "pro" : "retro"; };
  const auto describe = [&](const char* what, const Candidate& found) {
    const EncounterGuess& g = found.Guess;
    char line[400];
    std::snprintf(line, sizeof line,
                  "%-20s %-7s %5.3f (%3.0f%%)  q %4.2f (%+4.0f%%)  rp %5.1f (%+4.0f%%)  e %4.2f  t %3.0f  r %4.1f %4.1f  "
                  "spins %s/%s",
                  target.Pair.Name.c_str(), what, found.Value, 100 * found.Value / truth.Value, g.MassRatio,
                  100 * (g.MassRatio / t.MassRatio - 1), g.Pericentre_kpc, 100 * (g.Pericentre_kpc / t.Pericentre_kpc - 1),
                  g.Eccentricity, g.TimeSincePericentre_myr, g.Radius_kpc[1], g.Radius_kpc[2], sense(g.Inclination_deg[1]),
                  sense(g.Inclination_deg[2]));
    // Every coordinate, so that the encounter can be scored again.
    char full[300];
    std::snprintf(full, sizeof full, "\n    %.9g %.9g %.9g %.9g  %.9g %.9g %.9g  %.9g %.9g %.9g  %.9g %.9g", g.MassRatio,
                  g.Pericentre_kpc, g.Eccentricity, g.TimeSincePericentre_myr, g.Inclination_deg[1], g.Node_deg[1],
                  g.Radius_kpc[1], g.Inclination_deg[2], g.Node_deg[2], g.Radius_kpc[2], g.ViewCosPolar,
                  g.ViewAzimuth_deg);
    return std::string(line) + full;
  };
  const Candidate& found = result.Best.front();
  RecoveryLines().push_back(label);
  RecoveryLines().push_back(describe("truth", truth));
  RecoveryLines().push_back(describe("found", found));
  // The best of the truth's own family: how near the search came there.
  if (result.Family.count(truthFamily)) RecoveryLines().push_back(describe("family", result.Family.at(truthFamily)));
  // The found and the truth as given, scored as the search sees a look of
  // the spins: a quarter of the particles.
  FitSettings quarter = settings;
  quarter.Model.ParticlesPerGalaxy /= SpinLooks;
  const FitContext seen = MakeFitContext(target.Loaded, quarter);
  const double foundSeen = EvaluateGuess(seen, found.Guess, Described::AsGiven).Value;
  const double truthSeen = EvaluateGuess(seen, t, Described::AsGiven).Value;
  char line[200];
  std::snprintf(line, sizeof line, "%-20s at %d particles a galaxy: found %5.3f, truth %5.3f (the found %3.0f%% of it)",
                target.Pair.Name.c_str(), quarter.Model.ParticlesPerGalaxy, foundSeen, truthSeen,
                100 * foundSeen / truthSeen);
  RecoveryLines().push_back(line);
}

SearchPlan RecoveryPlan(int islands, long evaluations) {
  SearchPlan plan;
  plan.Islands = plan.IslandsHere = islands;
  plan.Threads = std::min(RecoveryThreads, EveryCore());
  plan.EvaluationsPerIsland = (evaluations + plan.Islands - 1) / plan.Islands;
  return plan;
}

void BM_Recovery(benchmark::State& state) {
  const Target target = MakeTarget(static_cast<int>(state.range(0)));
  for (auto _ : state)
    Recover(target, KnownScaleAndVelocity(target), RecoveryPlan(RecoveryIslands, RecoveryBudget), "the whole fit:");
}

// The search of everything but the mass ratio, held at the truth's, with a
// small budget: what one rung of the search's ladder of mass ratios can
// reach when it is the true one.
void BM_RecoveryAtTrueMassRatio(benchmark::State& state) {
  const Target target = MakeTarget(static_cast<int>(state.range(0)));
  FitSettings settings = KnownScaleAndVelocity(target);
  settings.Ranges.MassRatioMin = settings.Ranges.MassRatioMax = target.Pair.Truth.MassRatio;
  const int islands = static_cast<int>(state.range(1));
  const long evaluations = state.range(2);
  for (auto _ : state)
    Recover(target, settings, RecoveryPlan(islands, evaluations),
            "the mass ratio held at the truth's, " + std::to_string(evaluations) + " evaluations on " +
                std::to_string(islands) + " islands:");
}

// The score of each truth with only its mass ratio scaled: whether the score
// itself prefers the true mass ratio (it does, sharply, when everything else
// is the truth's).
std::vector<std::string>& ProfileLines() {
  static std::vector<std::string> lines;
  return lines;
}

void BM_MassRatioProfile(benchmark::State& state) {
  const Target target = MakeTarget(static_cast<int>(state.range(0)));
  const FitContext context = MakeFitContext(target.Loaded, KnownScaleAndVelocity(target));
  for (auto _ : state) {
    std::string line = target.Pair.Name;
    line.resize(20, ' ');
    for (double factor : {0.5, 0.7, 0.85, 1.0, 1.2, 1.4, 1.8}) {
      EncounterGuess guess = target.Pair.Truth;
      guess.MassRatio *= factor;
      char value[32];
      const double score = EvaluateGuess(context, guess, Described::AsGiven).Value;
      std::snprintf(value, sizeof value, "  x%.2f %.3f", factor, score);
      line += value;
    }
    ProfileLines().push_back(line);
  }
}

// How narrow the truth's peak is for the search: the score the search sees
// (Evaluate: a quarter of the particles for each look of the spins) at the
// truth's own unit coordinates, the mean of it at 8 random points with every
// coordinate but the mass ratio moved by +-d, and with one coordinate alone
// moved by +-0.03 (the mean of both).
std::vector<std::string>& NeighbourhoodLines() {
  static std::vector<std::string> lines;
  return lines;
}

void BM_TruthNeighbourhood(benchmark::State& state) {
  const Target target = MakeTarget(static_cast<int>(state.range(0)));
  const FitContext context = MakeFitContext(target.Loaded, KnownScaleAndVelocity(target));
  const Candidate truth = EvaluateGuess(context, target.Pair.Truth, Described::AsGiven);
  double centre[FitDimensions];
  UnitOf(truth.Guess, context.Settings.Ranges, centre);
  // With the scale and velocity the view's coordinates only choose among
  // four mirror views (their halves): the truth's is the best of them.
  double searched = WorstValue, view[2] = {};
  for (double a : {0.25, 0.75})
    for (double b : {0.25, 0.75}) {
      centre[FitDimensions - 2] = a, centre[FitDimensions - 1] = b;
      const double value = Evaluate(context, centre).Value;
      if (value > searched) searched = value, view[0] = a, view[1] = b;
    }
  centre[FitDimensions - 2] = view[0], centre[FitDimensions - 1] = view[1];
  const auto share = [&](double value) { return 100 * value / truth.Value; };
  const char* names[FitDimensions] = {"q", "rp", "e", "t", "tilt1", "angle1", "r1", "tilt2", "angle2", "r2", "view", "view"};
  std::mt19937 random(5);
  for (auto _ : state) {
    char text[200];
    const double whole = EvaluateGuess(context, GuessOf(centre, context.Settings.Ranges), Described::BySearch).Value;
    std::snprintf(text, sizeof text, "%-20s truth %.3f; at its coordinates %.3f, as the search sees it %.3f (%3.0f%%);",
                  target.Pair.Name.c_str(), truth.Value, whole, searched, share(searched));
    std::string line = text;
    constexpr int Points = 8;
    for (double d : {0.02, 0.05, 0.1, 0.2}) {
      double sum = 0;
      for (int n = 0; n < Points; ++n) {
        double unit[FitDimensions];
        for (int i = 0; i < FitDimensions; ++i)
          unit[i] = i == 0 ? centre[0] : std::clamp(centre[i] + (random() % 2 ? d : -d), 0.0, 1.0);
        sum += Evaluate(context, unit).Value;
      }
      std::snprintf(text, sizeof text, "  +-%.2f %3.0f%%", d, share(sum / Points));
      line += text;
    }
    NeighbourhoodLines().push_back(line);
    line = "    one coordinate +-0.03:";
    for (int i = 1; i < FitDimensions - 2; ++i) {
      double sum = 0;
      for (double d : {-0.03, 0.03}) {
        double unit[FitDimensions];
        std::copy(centre, centre + FitDimensions, unit);
        unit[i] = std::clamp(unit[i] + d, 0.0, 1.0);
        sum += Evaluate(context, unit).Value;
      }
      std::snprintf(text, sizeof text, "  %s %3.0f%%", names[i], share(sum / 2));
      line += text;
    }
    NeighbourhoodLines().push_back(line);
  }
}

BENCHMARK(BM_CandidateRuns)
    ->ArgsProduct({{1, 2, EveryCore()}, {2000}})
    ->Args({2, DefaultFitParticles})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK(BM_MassRatioProfile)->DenseRange(0, 2)->Iterations(1);
BENCHMARK(BM_TruthNeighbourhood)->DenseRange(0, 2)->Iterations(1);
BENCHMARK(BM_Recovery)->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RecoveryAtTrueMassRatio)
    ->ArgsProduct({{0, 1, 2}, {1}, {2000}})
    ->ArgsProduct({{0, 1, 2}, {4}, {8000}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const auto& rates = RunsPerSecond();
  if (rates.count({1, 2000})) {
    const double one = rates.at({1, 2000});
    std::printf("\ncandidate runs (2 x 2,000 particles, 160x120 target), per second:\n");
    for (const auto& [key, rate] : rates) {
      const auto [threads, particles] = key;
      if (particles != 2000) continue;
      std::printf("  %3d threads: %7.1f runs/s, %6.1f per core, %5.2f x one thread (%3.0f%% of linear)%s\n", threads,
                  rate, rate / threads, rate / one, 100 * rate / one / threads,
                  threads == 2 ? (rate * 60 >= 3000 ? "  >= 3,000 a minute" : "  BELOW 3,000 a minute") : "");
    }
    if (rates.count({2, DefaultFitParticles}))
      std::printf("  the fit's default, 2 x %d particles, 2 threads: %.1f runs/s (%.0f a minute)\n", DefaultFitParticles,
                  rates.at({2, DefaultFitParticles}), 60 * rates.at({2, DefaultFitParticles}));
  }
  if (!ProfileLines().empty()) {
    std::printf("\nscore of the truth with its mass ratio times:\n");
    for (const std::string& line : ProfileLines()) std::printf("  %s\n", line.c_str());
  }
  if (!NeighbourhoodLines().empty()) {
    std::printf("\nthe search's score at and around the truth (of the truth's):\n");
    for (const std::string& line : NeighbourhoodLines()) std::printf("  %s\n", line.c_str());
  }
  if (!RecoveryLines().empty()) {
    std::printf("\nrecovery (the whole fit: %ld evaluations on %d islands; found, truth in brackets):\n",
                RecoveryBudget, RecoveryIslands);
    for (const std::string& line : RecoveryLines()) std::printf("  %s\n", line.c_str());
  }
  return 0;
}
