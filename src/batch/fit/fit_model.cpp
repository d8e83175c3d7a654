#include "batch/fit/fit_model.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "batch/info.h"
#include "engine/construction.h"
#include "engine/formats/configuration.h"
#include "engine/orbit.h"
#include "engine/random_stream.h"
#include "engine/stepping.h"
#include "engine/stepping.h"

namespace kd::batch {

namespace {

double Between(double low, double high, double u) { return low + (high - low) * std::clamp(u, 0.0, 1.0); }
double Fraction(double low, double high, double value) {
  return high != low ? std::clamp((value - low) / (high - low), 0.0, 1.0) : 0.0;
}
double Wrapped(double u) { return u - std::floor(u); }

}  // namespace

EncounterGuess GuessOf(const double u[FitDimensions], const FitRanges& r) {
  EncounterGuess g;
  g.MassRatio = std::exp(Between(std::log(r.MassRatioMin), std::log(r.MassRatioMax), u[0]));
  g.Pericentre_kpc = Between(r.PericentreMin_kpc, r.PericentreMax_kpc, u[1]);
  g.Eccentricity = Between(r.EccentricityMin, r.EccentricityMax, u[2]);
  g.TimeSincePericentre_myr = Between(r.TimeMin_myr, r.TimeMax_myr, u[3]);
  for (int d = 1; d <= 2; ++d) {
    const int at = 4 + 3 * (d - 1);
    // The cosine of the inclination is uniform: every spin axis equally likely.
    g.Inclination_deg[d] = std::acos(Between(1, -1, u[at])) * 180 / std::numbers::pi;
    g.Node_deg[d] = 360 * Wrapped(u[at + 1]);
    g.Radius_kpc[d] = Between(r.RadiusMin_kpc, r.RadiusMax_kpc, u[at + 2]);
  }
  g.ViewCosPolar = Between(-1, 1, u[10]);
  g.ViewAzimuth_deg = 360 * Wrapped(u[11]);
  return g;
}

void UnitOf(const EncounterGuess& g, const FitRanges& r, double u[FitDimensions]) {
  u[0] = Fraction(std::log(r.MassRatioMin), std::log(r.MassRatioMax), std::log(g.MassRatio));
  u[1] = Fraction(r.PericentreMin_kpc, r.PericentreMax_kpc, g.Pericentre_kpc);
  u[2] = Fraction(r.EccentricityMin, r.EccentricityMax, g.Eccentricity);
  u[3] = Fraction(r.TimeMin_myr, r.TimeMax_myr, g.TimeSincePericentre_myr);
  for (int d = 1; d <= 2; ++d) {
    const int at = 4 + 3 * (d - 1);
    u[at] = Fraction(1, -1, std::cos(g.Inclination_deg[d] * std::numbers::pi / 180));
    u[at + 1] = Wrapped(g.Node_deg[d] / 360);
    u[at + 2] = Fraction(r.RadiusMin_kpc, r.RadiusMax_kpc, g.Radius_kpc[d]);
  }
  u[10] = Fraction(-1, 1, g.ViewCosPolar);
  u[11] = Wrapped(g.ViewAzimuth_deg / 360);
}

std::optional<ModelPlan> PlanModel(const EncounterGuess& g, const ModelSettings& s, std::string& error) {
  ModelPlan plan{DefaultParameters(), 0};
  SimulationParameters& set = plan.Parameters;
  set.Distribution = Random;
  GalaxyParameters& a = set.Galaxy[1];
  GalaxyParameters& b = set.Galaxy[2];
  a.Mass = static_cast<float>(s.TotalMass / (1 + g.MassRatio));
  b.Mass = static_cast<float>(s.TotalMass - a.Mass);
  for (int d = 1; d <= 2; ++d) {
    GalaxyParameters& galaxy = set.Galaxy[d];
    galaxy.OuterRadius = static_cast<float>(g.Radius_kpc[d]);
    galaxy.ParticlesRandom = static_cast<int16_t>(std::clamp(s.ParticlesPerGalaxy, 1, MaxParticles));
    OrientDisc({g.Inclination_deg[d], g.Node_deg[d], false}, galaxy);
  }
  double separation = 2 * std::max(g.Pericentre_kpc, g.Radius_kpc[1] + g.Radius_kpc[2]);
  if (g.Eccentricity < 1) {
    const double apocentre = g.Pericentre_kpc * (1 + g.Eccentricity) / (1 - g.Eccentricity);
    separation = std::min(separation, apocentre * 0.999);
  }
  separation = std::max(separation, g.Pericentre_kpc);
  const OrbitRequest request{a.Mass, b.Mass, g.Pericentre_kpc, g.Eccentricity, separation};
  const std::optional<OrbitStart> start = StartOfOrbit(request, error);
  if (!start) return std::nullopt;
  PlaceOrbit(set, *start);
  const OrbitInfo orbit = DescribeOrbit(set);
  const double step = s.LargestStep;
  const double toPericentre = orbit.TimeToPericentre / step;
  const double total = toPericentre + g.TimeSincePericentre_myr / MillionYearsPerTimeUnit / step;
  if (!(toPericentre >= 0 && total >= 1 && total <= 32767)) {
    error = "the moment lies beyond 32767 steps";
    return std::nullopt;
  }
  plan.PericentreStep = static_cast<int>(std::lround(toPericentre));
  set.NumberOfSteps = static_cast<int16_t>(std::lround(total));
  set.Step = static_cast<float>(step);
  return plan;
}

double TimeSincePericentre_myr(const ModelPlan& plan, int step) {
  return (step - plan.PericentreStep) * double{plan.Parameters.Step} * MillionYearsPerTimeUnit;
}

int StepOfSkySeparation(const ModelPlan& plan, const ModelSettings& settings, const EncounterGuess& guess,
                        const FitRanges& ranges, double separation_kpc) {
  ModelSettings coresAlone = settings;
  coresAlone.ParticlesPerGalaxy = 1;
  const std::unique_ptr<Simulation> sim = StartModel(plan, coresAlone);
  double toward[3];
  ViewDirection(guess.ViewCosPolar, guess.ViewAzimuth_deg, toward);
  const double perStep = double{plan.Parameters.Step} * MillionYearsPerTimeUnit;
  const int first = plan.PericentreStep + static_cast<int>(std::ceil(ranges.TimeMin_myr / perStep));
  const int last = std::min(32767, plan.PericentreStep + static_cast<int>(std::floor(ranges.TimeMax_myr / perStep)));
  int nearest = std::max(1, first);
  double nearestMiss = HUGE_VAL;
  for (int step = 1; step <= last; ++step) {
    Step(*sim, settings.Method);
    if (step < first) continue;
    const GalaxyState& a = sim->Run.Galaxy[1];
    const GalaxyState& b = sim->Run.Galaxy[2];
    const double d[3] = {double{b.PositionX} - a.PositionX, double{b.PositionY} - a.PositionY,
                         double{b.PositionZ} - a.PositionZ};
    const double along = d[0] * toward[0] + d[1] * toward[1] + d[2] * toward[2];
    const double sky = std::sqrt(std::max(0.0, d[0] * d[0] + d[1] * d[1] + d[2] * d[2] - along * along));
    const double miss = std::fabs(sky - separation_kpc);
    if (miss <= 0.01 * separation_kpc) return step;
    if (miss < nearestMiss) nearestMiss = miss, nearest = step;
  }
  return nearest;
}

std::unique_ptr<Simulation> StartModel(const ModelPlan& plan, const ModelSettings& s) {
  RunState run;
  PrepareRunState(run, plan.Parameters, BuiltInPerformanceIndex);
  auto sim = std::make_unique<Simulation>(CapacityFor(run, s.ParticlesPerGalaxy));
  sim->Run = run;
  RandomStream random(s.Seed);
  BuildGalaxies(*sim, std::ref(random), s.ParticlesPerGalaxy);
  sim->Run.StepCounter = 0;
  return sim;
}

std::optional<SkyView> ModelView(const Simulation& sim, const EncounterGuess& guess, Pixel pixel1, Pixel pixel2) {
  double toward[3];
  ViewDirection(guess.ViewCosPolar, guess.ViewAzimuth_deg, toward);
  const GalaxyState& a = sim.Run.Galaxy[1];
  const GalaxyState& b = sim.Run.Galaxy[2];
  const double core1[3] = {a.PositionX, a.PositionY, a.PositionZ}, core2[3] = {b.PositionX, b.PositionY, b.PositionZ};
  const double separation =
      std::sqrt((core2[0] - core1[0]) * (core2[0] - core1[0]) + (core2[1] - core1[1]) * (core2[1] - core1[1]) +
                (core2[2] - core1[2]) * (core2[2] - core1[2]));
  // Below a tenth of the separation the picture's scale would hang on a
  // sliver of the pair's extent.
  return ViewThroughCores(toward, core1, core2, pixel1, pixel2, 0.1 * separation);
}

double LineOfSightVelocity_kms(const Simulation& sim, const SkyView& view) {
  const Velocity v1 = CoreVelocity(sim, 1), v2 = CoreVelocity(sim, 2);
  const double relative[3] = {double{v2.X} - v1.X, double{v2.Y} - v1.Y, double{v2.Z} - v1.Z};
  return AwayFromObserver(view, relative) * KmsPerVelocityUnit;
}

namespace {

template <typename Count>
void ForEachPixel(const Simulation& sim, const SkyView& view, int galaxy, Count count) {
  const ParticleSet& p = sim.Particles[galaxy];
  const int n = std::clamp<int>(sim.Run.Galaxy[galaxy].ParticleCount, 0, sim.Capacity);
  for (int i = 0; i < n; ++i) {
    const Pixel at = PixelOf(view, p.X[i], p.Y[i], p.Z[i]);
    // NaN fails both tests and is left out.
    if (at.Column >= 0 && at.Row >= 0) count(at);
  }
}

}  // namespace

DensityCounts CountParticles(const Simulation& sim, const SkyView& view, int width_px, int height_px) {
  DensityCounts counts{width_px, height_px, {}};
  for (int g = 1; g <= 2; ++g) {
    std::vector<uint32_t>& count = counts.Count[g];
    count.assign(static_cast<size_t>(width_px) * height_px, 0);
    ForEachPixel(sim, view, g, [&](Pixel at) {
      if (at.Column < width_px && at.Row < height_px)
        ++count[static_cast<size_t>(at.Row) * width_px + static_cast<size_t>(at.Column)];
    });
  }
  return counts;
}

void CountOnCells(const Simulation& sim, const SkyView& view, int factor, int cellsWide, int cellsHigh,
                  std::vector<float>& cells) {
  cells.assign(static_cast<size_t>(cellsWide) * cellsHigh, 0.0f);
  const double perCell = 1.0 / factor;
  for (int g = 1; g <= 2; ++g)
    ForEachPixel(sim, view, g, [&](Pixel at) {
      const double x = at.Column * perCell, y = at.Row * perCell;
      if (x < cellsWide && y < cellsHigh) cells[static_cast<size_t>(y) * cellsWide + static_cast<size_t>(x)] += 1;
    });
}

}  // namespace kd::batch
