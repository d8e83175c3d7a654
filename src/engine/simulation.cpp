/*
 * Carves two flat buffers into per-galaxy arrays, so the pointers handed out stay valid only while
 * neither vector is resized.
 */
#include "engine/simulation.h"

namespace kd {

Simulation::Simulation(int capacity)
    : Kernel(FastParticleStep()),
      Capacity(capacity),
      store_(static_cast<size_t>(capacity) * 12),
      places_(static_cast<size_t>(capacity) * 4, OffScreenColumn) {
  const size_t n = static_cast<size_t>(capacity);
  for (int g = 1; g <= 2; ++g) {
    // With n = 100, galaxy 2's X starts at float 600.
    float* p = store_.data() + (g - 1) * 6 * n;
    Particles[g] = {p, p + n, p + 2 * n, p + 3 * n, p + 4 * n, p + 5 * n};
    int16_t* places = places_.data() + (g - 1) * 2 * n;
    LastPlotted[g] = {places, places + n};
  }
}

}  // namespace kd
