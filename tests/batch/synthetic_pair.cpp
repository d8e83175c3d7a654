/*
 * Simulates an encounter with known parameters and renders it as a noisy grey picture, along with
 * the scale and line-of-sight velocity that belong to it. SyntheticPairs fills in the parameters,
 * and DrawSyntheticPair plans the model, steps it to its end, finds the view that puts the cores
 * on the given pixels and counts particles per pixel. The view, counts and velocity all need the
 * simulation in its final state. Particles and noise use fixed seeds, and a plan or view that
 * cannot be made throws std::runtime_error.
 */
#include "synthetic_pair.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/stepping.h"

namespace batch_test {

using namespace kd;
using namespace kd::batch;

namespace {

// One encounter: its orbit, each disc's inclination, node and radius, the
// view and the nuclei's pixels on a 160x120 picture.
SyntheticPair Pair(std::string name, double ratio, double pericentre_kpc, double eccentricity, double time_myr,
                   const double disc1[3], const double disc2[3], double cosPolar, double azimuth_deg, Pixel centre1,
                   Pixel centre2) {
  SyntheticPair pair{std::move(name), {}, 160, 120, centre1, centre2};
  EncounterGuess& g = pair.Truth;
  g.MassRatio = ratio, g.Pericentre_kpc = pericentre_kpc, g.Eccentricity = eccentricity;
  g.TimeSincePericentre_myr = time_myr;
  // Galaxies are numbered from 1, so element 0 of these arrays stays as it was. Each disc array
  // holds inclination, node and radius in that order.
  for (int d = 1; d <= 2; ++d) {
    const double* disc = d == 1 ? disc1 : disc2;
    g.Inclination_deg[d] = disc[0], g.Node_deg[d] = disc[1], g.Radius_kpc[d] = disc[2];
  }
  g.ViewCosPolar = cosPolar, g.ViewAzimuth_deg = azimuth_deg;
  return pair;
}

}  // namespace

std::vector<SyntheticPair> SyntheticPairs() {
  const double prograde1[3] = {20, 40, 10}, prograde2[3] = {30, 250, 10};
  const double inclined1[3] = {45, 60, 12}, inclined2[3] = {60, 200, 7};
  const double retrograde1[3] = {15, 100, 10}, retrograde2[3] = {155, 300, 9};
  // The eccentricities cover a parabola (1), a bound ellipse (0.9) and a hyperbola (1.1).
  return {Pair("prograde equal-mass", 1, 10, 1, 250, prograde1, prograde2, 0.8, 30, {62, 68}, {104, 52}),
          Pair("1:4 inclined", 0.25, 12, 0.9, 300, inclined1, inclined2, 0.6, 140, {70, 64}, {108, 44}),
          Pair("retrograde", 0.7, 9, 1.1, 220, retrograde1, retrograde2, -0.7, 250, {58, 56}, {100, 70})};
}

SyntheticPicture DrawSyntheticPair(const SyntheticPair& pair) {
  ModelSettings settings;
  settings.ParticlesPerGalaxy = 5000;
  settings.Seed = 977;
  settings.LargestStep = 0.25;
  std::string error;
  const std::optional<ModelPlan> plan = PlanModel(pair.Truth, settings, error);
  if (!plan) throw std::runtime_error("synthetic pair: " + error);
  std::unique_ptr<Simulation> sim = StartModel(*plan, settings);
  for (int step = 0; step < plan->Parameters.NumberOfSteps; ++step) Step(*sim, Integrator::Leapfrog);
  const std::optional<SkyView> view = ModelView(CoresNow(*sim), pair.Truth, pair.Centre1, pair.Centre2);
  if (!view) throw std::runtime_error("synthetic pair: seen along the pair");
  const int w = pair.Width_px, h = pair.Height_px;
  const DensityCounts counts = CountParticles(*sim, *view, w, h);
  // Log-scaled light a little smoothed (3 x 3), a sky of 0.12 and noise of 0.04.
  std::vector<double> light(static_cast<size_t>(w) * h, 0.0);
  // log1p maps an empty pixel to 0 and compresses the dense cores: 99 particles give about 4.6,
  // not 99 times the light of one.
  for (size_t i = 0; i < light.size(); ++i) light[i] = std::log1p(counts.Count[1][i] + counts.Count[2][i]);
  std::vector<double> smooth(light.size(), 0.0);
  double top = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double sum = 0;
      int n = 0;
      // The mean is over the neighbours inside the picture, 9 in the middle, 6 at an edge and 4 in
      // a corner, so the border is not darkened.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
            sum += light[static_cast<size_t>(y + dy) * w + x + dx], ++n;
      smooth[static_cast<size_t>(y) * w + x] = sum / n;
      top = std::max(top, sum / n);
    }
  std::mt19937 random(12345);
  std::normal_distribution<double> noise(0.0, 0.04);
  SyntheticPicture out;
  out.Picture = {w, h, std::vector<uint32_t>(light.size())};
  for (size_t i = 0; i < light.size(); ++i) {
    // Without noise an empty pixel gets 0.12 (level 31) and the brightest 0.97 (level 247). Noise
    // can go past either end, so the clamp keeps the level within a byte.
    const double grey = std::clamp(0.12 + 0.85 * smooth[i] / top + noise(random), 0.0, 1.0);
    const uint32_t g = static_cast<uint32_t>(std::lround(255 * grey));
    out.Picture.Pixels[i] = g << 16 | g << 8 | g;
  }
  out.Scale_kpcPerPx = 1 / view->PixelsPerKpc;
  out.Velocity_kms = LineOfSightVelocity_kms(*sim, *view);
  return out;
}

}  // namespace batch_test
