#include "synthetic_pair.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/stepping.h"

namespace batch_test {

using namespace kd;
using namespace kd::batch;

std::vector<SyntheticPair> SyntheticPairs() {
  SyntheticPair prograde{"prograde equal-mass", {}, 160, 120, {62, 68}, {104, 52}};
  prograde.Truth.MassRatio = 1, prograde.Truth.Pericentre_kpc = 10, prograde.Truth.Eccentricity = 1;
  prograde.Truth.TimeSincePericentre_myr = 250;
  prograde.Truth.Inclination_deg[1] = 20, prograde.Truth.Node_deg[1] = 40, prograde.Truth.Radius_kpc[1] = 10;
  prograde.Truth.Inclination_deg[2] = 30, prograde.Truth.Node_deg[2] = 250, prograde.Truth.Radius_kpc[2] = 10;
  prograde.Truth.ViewCosPolar = 0.8, prograde.Truth.ViewAzimuth_deg = 30;

  SyntheticPair inclined{"1:4 inclined", {}, 160, 120, {70, 64}, {108, 44}};
  inclined.Truth.MassRatio = 0.25, inclined.Truth.Pericentre_kpc = 12, inclined.Truth.Eccentricity = 0.9;
  inclined.Truth.TimeSincePericentre_myr = 300;
  inclined.Truth.Inclination_deg[1] = 45, inclined.Truth.Node_deg[1] = 60, inclined.Truth.Radius_kpc[1] = 12;
  inclined.Truth.Inclination_deg[2] = 60, inclined.Truth.Node_deg[2] = 200, inclined.Truth.Radius_kpc[2] = 7;
  inclined.Truth.ViewCosPolar = 0.6, inclined.Truth.ViewAzimuth_deg = 140;

  SyntheticPair retrograde{"retrograde", {}, 160, 120, {58, 56}, {100, 70}};
  retrograde.Truth.MassRatio = 0.7, retrograde.Truth.Pericentre_kpc = 9, retrograde.Truth.Eccentricity = 1.1;
  retrograde.Truth.TimeSincePericentre_myr = 220;
  retrograde.Truth.Inclination_deg[1] = 15, retrograde.Truth.Node_deg[1] = 100, retrograde.Truth.Radius_kpc[1] = 10;
  retrograde.Truth.Inclination_deg[2] = 155, retrograde.Truth.Node_deg[2] = 300, retrograde.Truth.Radius_kpc[2] = 9;
  retrograde.Truth.ViewCosPolar = -0.7, retrograde.Truth.ViewAzimuth_deg = 250;
  return {prograde, inclined, retrograde};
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
  for (size_t i = 0; i < light.size(); ++i) light[i] = std::log1p(counts.Count[1][i] + counts.Count[2][i]);
  std::vector<double> smooth(light.size(), 0.0);
  double top = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double sum = 0;
      int n = 0;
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
    const double grey = std::clamp(0.12 + 0.85 * smooth[i] / top + noise(random), 0.0, 1.0);
    const uint32_t g = static_cast<uint32_t>(std::lround(255 * grey));
    out.Picture.Pixels[i] = g << 16 | g << 8 | g;
  }
  out.Scale_kpcPerPx = 1 / view->PixelsPerKpc;
  out.Velocity_kms = LineOfSightVelocity_kms(*sim, *view);
  return out;
}

}  // namespace batch_test
