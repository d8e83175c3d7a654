#include "batch/fit/fit_search.h"

#include <pagmo/algorithm.hpp>
#include <pagmo/algorithms/cmaes.hpp>
#include <pagmo/algorithms/compass_search.hpp>
#include <pagmo/population.hpp>
#include <pagmo/problem.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace kd::batch {

namespace {

using Clock = std::chrono::steady_clock;

// CMA-ES's offspring per generation, a little above its default for twelve
// dimensions (11): the landscape is rugged.
constexpr unsigned PopulationSize = 16;
// The first step size in the unit box, and the tolerances at which an
// island counts as converged and starts again.
constexpr double FirstSigma = 0.3, Tolerance = 1e-4;
// An island whose best has not moved by this much in this many generations
// starts again too.
constexpr int StaleGenerations = 8;
constexpr double StaleImprovement = 5e-3;
// The share of an island's evaluations that compass search spends last on
// the best of its restarts, every coordinate moved by PolishRange at first
// and by half as much each time no move improves it. The picture fixes the
// mass ratio least of all: with everything else the truth's the score peaks
// sharply at the true one, but a wrong one is made up for by the other
// coordinates, a little worse, and the restarts rarely leave such a ridge.
// The polish therefore holds the mass ratio on rungs around the island's
// best (steps of its unit coordinate, 0.1 a factor of about 1.4 in the
// default range) and compass-searches the rest on each, each rung starting
// from its inner neighbour's result; the best of all stays.
constexpr double PolishShare = 0.2, PolishRange = 0.05;
constexpr double MassRatioStep = 0.1;
constexpr int RungsEachWay = 2;

struct Shared {
  const FitContext* Context;
  StopRequested Stop;
  std::mutex Lock;
  std::condition_variable Changed;
  SearchResult Result;
  int Running = 0;
  std::exception_ptr Failure;
};

// pagmo's user-defined problem: minimises minus the candidate's value. Its
// copies (one per population) share the bookkeeping.
struct FitProblem {
  Shared* Work = nullptr;
  int Island = 0;
  std::atomic<long>* Evaluations = nullptr;

  pagmo::vector_double fitness(const pagmo::vector_double& x) const {
    Candidate candidate = Evaluate(*Work->Context, x.data(), Work->Stop);
    candidate.Island = Island;
    if (!Work->Stop()) {
      ++*Evaluations;
      std::lock_guard<std::mutex> hold(Work->Lock);
      Keep(Work->Result, candidate);
      ++Work->Result.Evaluations;
    }
    return {-candidate.Value};
  }
  std::pair<pagmo::vector_double, pagmo::vector_double> get_bounds() const {
    return {pagmo::vector_double(FitDimensions, 0.0), pagmo::vector_double(FitDimensions, 1.0)};
  }
  std::string get_name() const { return "kosmodyn encounter fit"; }
};

// The same with the mass ratio (coordinate 0) held at one value.
struct MassRatioHeld {
  FitProblem Whole;
  double MassRatioUnit = 0;

  pagmo::vector_double fitness(const pagmo::vector_double& rest) const {
    pagmo::vector_double x{MassRatioUnit};
    x.insert(x.end(), rest.begin(), rest.end());
    return Whole.fitness(x);
  }
  std::pair<pagmo::vector_double, pagmo::vector_double> get_bounds() const {
    return {pagmo::vector_double(FitDimensions - 1, 0.0), pagmo::vector_double(FitDimensions - 1, 1.0)};
  }
  std::string get_name() const { return "kosmodyn encounter fit, mass ratio held"; }
};

// A restart starts from the looks of both discs in the target (the other
// three looks of each spin are scored with it) and random values of the rest.
pagmo::population StartingPopulation(Shared& work, const FitProblem& udp, unsigned seed) {
  const FitContext& c = *work.Context;
  pagmo::population population{pagmo::problem{udp}, 0u, seed};
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(0, 1);
  std::normal_distribution<double> nearby(0, 0.03);
  const DiscLook looks[3] = {{}, MeasureDisc(c, 1), MeasureDisc(c, 2)};
  for (unsigned n = 0; n < PopulationSize; ++n) {
    double unit[FitDimensions];
    for (double& u : unit) u = uniform(random);
    EncounterGuess guess = GuessOf(unit, c.Settings.Ranges);
    for (int d = 1; d <= 2; ++d) {
      SpinOfLook(looks[d], 0, guess.SkyTiltCos[d], guess.SkyAngle_deg[d]);
      if (c.Settings.Scale_kpcPerPx) guess.Radius_kpc[d] = looks[d].Radius_px * *c.Settings.Scale_kpcPerPx;
    }
    UnitOf(guess, c.Settings.Ranges, unit);
    for (int i = 4; i < 10; ++i) unit[i] = std::clamp(unit[i] + nearby(random), 0.0, 1.0);
    population.push_back(pagmo::vector_double(unit, unit + FitDimensions));
  }
  return population;
}

void RunIsland(Shared& work, const SearchPlan& plan, int island, Clock::time_point deadline) {
  std::atomic<long> evaluations{0};
  const FitProblem udp{&work, island, &evaluations};
  // With a budget of evaluations its last share polishes the island's best.
  const long forRestarts = plan.EvaluationsPerIsland - std::lround(PolishShare * plan.EvaluationsPerIsland);
  const auto budgetLeft = [&](long budget) {
    if (work.Stop()) return false;
    if (plan.EvaluationsPerIsland > 0 && evaluations >= budget) return false;
    return !(plan.Seconds > 0 && Clock::now() >= deadline);
  };
  pagmo::population islandBest{pagmo::problem{udp}, 0u, plan.Seed};
  for (unsigned restart = 0; budgetLeft(forRestarts); ++restart) {
    const unsigned seed = plan.Seed * 7919u + static_cast<unsigned>(island) * 104729u + restart * 15485863u;
    pagmo::population population = StartingPopulation(work, udp, seed);
    pagmo::algorithm search{pagmo::cmaes(1, -1, -1, -1, -1, FirstSigma, Tolerance, Tolerance, true, true, seed)};
    double best = population.champion_f()[0];
    int stale = 0;
    while (budgetLeft(forRestarts)) {
      const long before = evaluations;
      population = search.evolve(population);
      if (evaluations == before) break;  // converged: nothing left to try
      const double now = population.champion_f()[0];
      stale = now < best - StaleImprovement ? 0 : stale + 1;
      best = std::min(best, now);
      if (stale >= StaleGenerations) break;
    }
    if (islandBest.size() == 0) islandBest.push_back(population.champion_x(), population.champion_f());
    else if (population.champion_f()[0] < islandBest.champion_f()[0])
      islandBest.set_xf(0, population.champion_x(), population.champion_f());
  }
  if (islandBest.size() == 0) return;
  // Rung 0 first, then down from it and up from it; every rung gets an
  // equal part of what is left (its start's evaluation included).
  const FitRanges& ranges = work.Context->Settings.Ranges;
  const int ways = ranges.MassRatioMin < ranges.MassRatioMax ? RungsEachWay : 0;
  std::vector<double> offsets{0};
  for (int k = 1; k <= ways; ++k) offsets.push_back(-k * MassRatioStep);
  for (int k = 1; k <= ways; ++k) offsets.push_back(k * MassRatioStep);
  const pagmo::vector_double best = islandBest.champion_x();
  pagmo::vector_double rest(best.begin() + 1, best.end()), centre;
  for (size_t rung = 0; rung < offsets.size(); ++rung) {
    const long share = (plan.EvaluationsPerIsland - evaluations) / static_cast<long>(offsets.size() - rung);
    if (share < 2 || !budgetLeft(plan.EvaluationsPerIsland)) return;
    if (rung == static_cast<size_t>(1 + ways)) rest = centre;  // the way up starts from rung 0 again
    const MassRatioHeld held{udp, std::clamp(best[0] + offsets[rung], 0.0, 1.0)};
    pagmo::population start{pagmo::problem{held}, 0u, plan.Seed};
    start.push_back(rest);
    pagmo::algorithm polish{
        pagmo::compass_search(static_cast<unsigned>(share - 1), PolishRange, PolishRange / 64, 0.5)};
    rest = polish.evolve(start).champion_x();
    if (rung == 0) centre = rest;
  }
}

SearchResult SearchOnIslands(const FitContext& context, const SearchPlan& plan, StopRequested stop,
                             const SearchProgress& progress) {
  Shared work;
  work.Context = &context;
  work.Stop = stop;
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(plan.Seconds));
  std::atomic<int> nextIsland{plan.FirstIsland};
  const int lastIsland = plan.FirstIsland + plan.IslandsHere;
  const auto worker = [&] {
    for (int island = nextIsland++; island < lastIsland; island = nextIsland++) {
      try {
        RunIsland(work, plan, island, deadline);
      } catch (...) {
        std::lock_guard<std::mutex> hold(work.Lock);
        if (!work.Failure) work.Failure = std::current_exception();
      }
    }
    std::lock_guard<std::mutex> hold(work.Lock);
    --work.Running;
    work.Changed.notify_all();
  };
  const int threads = std::clamp(plan.Threads, 1, std::max(1, plan.IslandsHere));
  work.Running = threads;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
  {
    std::unique_lock<std::mutex> hold(work.Lock);
    while (work.Running > 0) {
      work.Changed.wait_for(hold, std::chrono::milliseconds(250));
      if (progress) {
        const double best = work.Result.Best.empty() ? WorstValue : work.Result.Best.front().Value;
        const long done = work.Result.Evaluations;
        hold.unlock();
        progress(done, best, std::chrono::duration<double>(Clock::now() - start).count());
        hold.lock();
      }
    }
  }
  for (std::thread& t : pool) t.join();
  if (work.Failure) std::rethrow_exception(work.Failure);
  work.Result.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return std::move(work.Result);
}

}  // namespace

}  // namespace kd::batch

// The module's entry (see fit_search.h).
extern "C" __attribute__((visibility("default"))) void KosmodynFitSearch(const kd::batch::FitContext& context,
                                                                        const kd::batch::SearchPlan& plan,
                                                                        kd::batch::StopRequested stop,
                                                                        const kd::batch::SearchProgress& progress,
                                                                        kd::batch::SearchResult& result) {
  result = kd::batch::SearchOnIslands(context, plan, stop, progress);
}
static_assert(std::is_same_v<decltype(&KosmodynFitSearch), kd::batch::FitSearchEntry>);
