#include "batch/fit/fit_search.h"

#include <algorithm>

#include "batch/failure.h"
#include "platform/loadable_module.h"

namespace kd::batch {

void Keep(SearchResult& r, const Candidate& c) {
  if (c.Value <= WorstValue) return;
  const std::string family = FamilyOf(c.Guess);
  auto known = r.Family.find(family);
  if (known == r.Family.end() || c.Value > known->second.Value) r.Family[family] = c;
  if (r.Best.size() >= KeptCandidates && c.Value <= r.Best.back().Value) return;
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
  SearchResult found;
  SearchEntry()(context, plan, stop, progress, found);
  SearchResult result = Rescored(context, found);
  result.Seconds = found.Seconds;
  return result;
}

SearchResult Rescored(const FitContext& context, const SearchResult& found) {
  SearchResult result;
  result.Evaluations = found.Evaluations;
  std::vector<Candidate> finalists = found.Best;
  for (const auto& [family, best] : found.Family) finalists.push_back(best);
  for (const Candidate& c : finalists) {
    // A family's best may be among the best as well: scored once.
    const auto same = [&](const Candidate& kept) { return std::equal(kept.Unit, kept.Unit + FitDimensions, c.Unit); };
    if (std::any_of(result.Best.begin(), result.Best.end(), same)) continue;
    Candidate again = EvaluateGuess(context, GuessOf(c.Unit, context.Settings.Ranges), Described::BySearch);
    std::copy(std::begin(c.Unit), std::end(c.Unit), again.Unit);
    again.Island = c.Island;
    Keep(result, again);
  }
  return result;
}

}  // namespace kd::batch
