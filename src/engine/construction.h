// The construction of both galaxies: discs on rings or at random radii,
// tilted and moved to their initial place and motion.
#pragma once

#include <functional>

#include "engine/simulation.h"

namespace kd {

// Uniform numbers in [0, 1) for the random discs.
using UniformRandom = std::function<double()>;

void BuildGalaxies(Simulation& sim, const UniformRandom& random);
void PlaceParticle(Simulation& sim, int galaxy, int k, float r, float phi);
void TiltPair(float angle, float& a, float& b);
// The largest ring count and inner-ring count that still fit the store.
void ComputeRingLimits(RunState& run);

}  // namespace kd
