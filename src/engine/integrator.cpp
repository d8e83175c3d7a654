/*
 * Translates between integration schemes and their names; names must match exactly, in lower case,
 * and unknown ones give no scheme.
 */
#include "engine/integrator.h"

namespace kd {

std::optional<Integrator> IntegratorNamed(std::string_view name) {
  if (name == "classic") return Integrator::Classic;
  if (name == "leapfrog") return Integrator::Leapfrog;
  return std::nullopt;
}

std::string_view IntegratorName(Integrator integrator) {
  return integrator == Integrator::Leapfrog ? "leapfrog" : "classic";
}

}  // namespace kd
