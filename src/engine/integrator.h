// The two integration schemes of a run. Classic is the menus' scheme: each
// particle kicked by both cores and then drifted, core 2 moved first and
// core 1 pulled by core 2's advanced position (first order; the pair's
// centre of mass drifts). Leapfrog is kick-drift-kick: both cores pulled by
// each other's start-of-step position, the particles kicked at their start
// positions, drifted, and kicked again at the new positions (second order,
// symmetric, the pair's momentum kept).
#pragma once

#include <optional>
#include <string_view>

namespace kd {

enum class Integrator { Classic, Leapfrog };

// "classic" or "leapfrog"; none for anything else.
std::optional<Integrator> IntegratorNamed(std::string_view name);
std::string_view IntegratorName(Integrator integrator);

}  // namespace kd
