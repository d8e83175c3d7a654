// The search: pagmo2's CMA-ES on islands of their own, one thread each.
// Every island is an independent restart from its own random population
// (the problem has mirror solutions: the pair seen from the front or the
// back, each disc's sense), restarted again when its CMA-ES has converged.
// An island's course depends only on its seed and its share of the
// evaluations, so a fit with a budget of evaluations gives the same result
// on any number of threads and machines. The islands live in the module
// kosmodyn-fit.so, loaded by the first search: pagmo2, TBB and Boost, whose
// start-up fills pagmo's tables, are not loaded for anything else.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "batch/fit/fit_score.h"

namespace kd::batch {

constexpr int KeptCandidates = 20;  // fit.csv's rows

struct SearchPlan {
  int Islands = 1;                // restarts in the whole fit
  int FirstIsland = 0;            // the islands run here: FirstIsland ..
  int IslandsHere = 1;            // .. FirstIsland + IslandsHere - 1
  int Threads = 1;                // islands at once
  long EvaluationsPerIsland = 0;  // 0: until the deadline
  double Seconds = 0;             // 0: no deadline
  unsigned Seed = 1;
};

struct SearchResult {
  std::vector<Candidate> Best;              // the best KeptCandidates, best first
  std::map<std::string, Candidate> Family;  // the best of each family found
  long Evaluations = 0;
  double Seconds = 0;
};

// Called a few times a second from the calling thread while the islands work.
using SearchProgress = std::function<void(long evaluations, double bestValue, double seconds)>;

// Loads the search's module, as Search does: a Failure naming it when it
// cannot be, for a command to end with before it writes anything.
void LoadSearchModule();

// Stops early, with everything found so far, once `stop` says so. A Failure
// when the module cannot be loaded.
SearchResult Search(const FitContext& context, const SearchPlan& plan, StopRequested stop,
                    const SearchProgress& progress);

// The module's entry, which Search calls: the result, or an exception thrown.
using FitSearchEntry = void (*)(const FitContext& context, const SearchPlan& plan, StopRequested stop,
                                const SearchProgress& progress, SearchResult& result);
constexpr const char* FitModuleFile = "kosmodyn-fit.so";
constexpr const char* FitSearchEntryName = "KosmodynFitSearch";

// Adds a candidate to a result's lists (the search's own bookkeeping; also
// used to merge the pieces of a fit run on several machines).
void Keep(SearchResult& result, const Candidate& candidate);

}  // namespace kd::batch
