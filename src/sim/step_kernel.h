// One integration step of the test particles of a galaxy under both cores,
// in the float32 rounding of every named quantity. Chosen at run time: an
// AVX2 kernel where the processor has it, a portable one otherwise; both give
// the same bits as the plain reference.
#pragma once

#include <cstdint>

namespace kd {

struct StepConstants {
  float GM2, GM1;  // Gravity x Mass of Galaxy 2 and 1
  float Ep;        // EpsilonParticle squared
  float H;         // the time step
  float C2x, C2y, C2z;  // core positions at the start of the step
  float C1x, C1y, C1z;
};

// Advances particles [first, first+count) of the arrays in place.
using StepFunction = void (*)(const StepConstants& c, float* x, float* y, float* z,
                              float* vx, float* vy, float* vz, int count);

StepFunction FastParticleStep();   // the best kernel for this processor
void PlainParticleStep(const StepConstants& c, float* x, float* y, float* z,
                       float* vx, float* vy, float* vz, int count);  // one particle at a time

}  // namespace kd
