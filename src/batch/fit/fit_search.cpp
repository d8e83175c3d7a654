/*
 * Keeps the ranked lists of a search and hands the search itself to an entry looked up in a
 * loadable module.
 */
#include "batch/fit/fit_search.h"

#include <algorithm>

#include "batch/failure.h"
#include "platform/loadable_module.h"

namespace kd::batch {

void Keep(SearchResult& r, const Candidate& c) {
  if (c.Value <= WorstValue) return;
  const std::string family = FamilyOf(c.Guess);
  auto known = r.Family.find(family);
  // Updated before the full-list test below, since a family's best may rank too low for Best.
  if (known == r.Family.end() || c.Value > known->second.Value) r.Family[family] = c;
  if (r.Best.size() >= KeptCandidates && c.Value <= r.Best.back().Value) return;
  // The descending comparison places an equal value after those already there, so the earlier
  // candidate ranks first.
  const auto at = std::upper_bound(r.Best.begin(), r.Best.end(), c,
                                   [](const Candidate& a, const Candidate& b) { return a.Value > b.Value; });
  r.Best.insert(at, c);
  if (r.Best.size() > KeptCandidates) r.Best.pop_back();
}

namespace {

FitSearchEntry SearchEntry() {
  std::string reason;
  void* entry = ModuleEntry(FitModuleFile, FitSearchEntryName, reason);
  if (entry == nullptr) Fail("cannot start the search: " + reason);
  return reinterpret_cast<FitSearchEntry>(entry);
}

}  // namespace

void LoadSearchModule() { SearchEntry(); }

SearchResult Search(const FitContext& context, const SearchPlan& plan, StopRequested stop,
                    const SearchProgress& progress) {
  SearchResult result;
  SearchEntry()(context, plan, stop, progress, result);
  return result;
}

}  // namespace kd::batch
