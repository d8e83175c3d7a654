/*
 * Keeps the integration schemes in one constant table that all the lookups read, so a new row
 * appears in the names and choices without further changes here. An unknown name yields an empty
 * result, while an unmatched identifier falls back to the first row.
 */
#include "engine/integrator.h"

#include "engine/block_steps.h"

namespace kd {

namespace {

// Rows fill IntegratorScheme by position; the two flags are HalfStepVelocities, then
// ProcessedKick. Classic must stay first, as SchemeOf falls back to it.
constexpr IntegratorScheme Schemes[] = {
    {Integrator::Classic, "classic", 1,
     "the menus' pictures bit for bit; each particle kicked and drifted, core 2 moved before core 1 (the pair's "
     "centre of mass drifts)",
     false, false, WholeStepParticles, StepCores},
    {Integrator::Leapfrog, "leapfrog", 2,
     "kick-drift-kick: symmetric in time, the pair's momentum and centre of mass kept", true, false, WholeStepParticles,
     StepCoresLeapfrog},
    {Integrator::Adaptive, "adaptive", 2,
     "the leapfrog with each particle's step halved down to Step/256 near a core (symmetric for a particle that "
     "keeps its step) and kicks that keep orbits' phases to fourth order",
     true, true, BlockStepParticles, StepCoresLeapfrog},
};

}  // namespace

std::span<const IntegratorScheme> Integrators() { return Schemes; }

const IntegratorScheme& SchemeOf(Integrator integrator) {
  for (const IntegratorScheme& scheme : Schemes)
    if (scheme.Id == integrator) return scheme;
  return Schemes[0];
}

std::optional<Integrator> IntegratorNamed(std::string_view name) {
  for (const IntegratorScheme& scheme : Schemes)
    if (scheme.Name == name) return scheme.Id;
  return std::nullopt;
}

std::string_view IntegratorName(Integrator integrator) { return SchemeOf(integrator).Name; }

std::string IntegratorChoices() {
  std::string text;
  const std::span<const IntegratorScheme> all = Integrators();
  for (size_t i = 0; i < all.size(); ++i) {
    // With three names, the second gets a comma before it and the last gets "or".
    if (i > 0) text += i + 1 == all.size() ? " or " : ", ";
    text += all[i].Name;
  }
  return text;
}

}  // namespace kd
