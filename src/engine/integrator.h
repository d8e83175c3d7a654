// The integration schemes of a run, as one table: each scheme's name, its
// order, what it keeps and the functions that make its step. Adding a scheme
// is a row here and its step functions; the companion's --integrator choices
// and help come from the table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/step_kernel.h"

namespace kd {

struct Simulation;

enum class Integrator { Classic, Leapfrog, Adaptive };

// The particles first .. first+count-1 (0-based) of one galaxy, one step.
using ParticleRangeStep = void (*)(const Simulation& sim, const StepConstants& c, int galaxy, int first, int count);
// Both cores, one step; each core's acceleration is stored.
using CorePairStep = void (*)(const RunConstants& k, GalaxyState& core2, GalaxyState& core1);

struct IntegratorScheme {
  Integrator Id;
  std::string_view Name;   // as --integrator takes it
  int Order;               // of the global error in the step
  std::string_view Keeps;  // what it keeps, for the help and the docs
  // Velocities kept half a step behind the positions between steps (see
  // stepping.h); a step that needs them otherwise first brings them over.
  bool HalfStepVelocities;
  // The kick of a particle is the processed one (core_forces.h), and so are
  // the half kicks that bring its velocity to the step and back.
  bool ProcessedKick;
  ParticleRangeStep Particles;
  CorePairStep Cores;
};

// Every scheme, the menus' classic scheme first.
std::span<const IntegratorScheme> Integrators();
const IntegratorScheme& SchemeOf(Integrator integrator);

// A scheme by its name; none for anything else.
std::optional<Integrator> IntegratorNamed(std::string_view name);
std::string_view IntegratorName(Integrator integrator);
// "classic, leapfrog or adaptive": the names for a message or the help.
std::string IntegratorChoices();

}  // namespace kd
