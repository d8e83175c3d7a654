// The particle store and the construction of both galaxies: discs on rings or
// at random radii, tilted and moved to their initial place and motion.
#pragma once

#include <cstdint>

namespace kd {

// One galaxy's particles as structures of arrays (particle k at index k-1),
// each array MaxParticles long, in the work memory reserved at start-up.
struct ParticleSet {
  float* X = nullptr;
  float* Y = nullptr;
  float* Z = nullptr;
  float* VX = nullptr;
  float* VY = nullptr;
  float* VZ = nullptr;
};

extern ParticleSet Particles[3];  // [1] and [2]

// Hands the store its memory: a positions block and a velocities block of
// 65520 bytes each (three arrays of 5460 reals).
void AttachParticleStore(int galaxy, void* positions, void* velocities);

void BuildGalaxies();
void PlaceParticle(int galaxy, int k, float r, float phi);
void TiltPair(float angle, float& a, float& b);
void ComputeRingLimits();

}  // namespace kd
