// What a fit leaves in its folder: BEST.SIM (the fitted encounter for the
// menus), best.png (target, model and overlay with the score and the
// parameters), fit.csv (the best candidates, every parameter), optionally a
// film of the best encounter; and the CSV pieces of islands run as jobs.
// Every file is written under a temporary name and renamed when complete.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/fit/fit_search.h"
#include "batch/fit/fit_target.h"

namespace kd::batch {

// The best candidate run again, everything the outputs need from it.
struct FittedEncounter {
  Candidate Best;
  EncounterGuess Guess;
  ModelPlan Plan;
  SkyView View{};
  std::shared_ptr<const Simulation> Final;  // the run at the fitted moment
};
// None when the candidate cannot be set up or seen (never for a kept one).
std::optional<FittedEncounter> ReplayCandidate(const FitContext& context, const Candidate& candidate);

// The menus' parameter set of the fitted encounter: the scene turned so that
// the menus' XY view shows it from the fitted direction and the right way
// up, the zoom showing the picture's field.
SimulationParameters MenusParameters(const FitContext& context, const FittedEncounter& fit, float& zoom);

// The lines of fit.csv (header first): rank, family, value, similarity,
// every parameter in physical units, the scale and velocity, the island
// and the twelve unit coordinates that reproduce the candidate.
std::vector<std::string> CandidateLines(const std::vector<Candidate>& candidates);
// Candidates back from such lines; throws a Failure naming the file.
std::vector<Candidate> ParseCandidateLines(const std::string& text, const std::string& path, const FitRanges& ranges);

// One line per family: its best value and parameters, for the terminal.
std::string FamilySummary(const SearchResult& result);

// A number with these decimals; a number that reads back to the same double.
std::string Fixed(double value, int decimals);
std::string Exact(double value);

void WriteFitResults(const std::string& folder, const FitContext& context, const FitTarget& target,
                     const SearchResult& result, const std::string& moviePath, bool movieForAnyPlayer);

}  // namespace kd::batch
