/*
 * Turns a point of the search's unit box into an encounter, runs it and projects it onto the
 * picture. GuessOf gives the discs' spins relative to the sky, while PlanModel reads them relative
 * to the orbit, so SpinsFromSky has to come between the two, and it needs a view. Cheap runs with
 * one particle per galaxy tell where the cores stand, from which such a view can be made.
 * StartModel then builds the full discs, and the counting functions map their particles to pixels
 * or cells. Arrays over galaxies use the indices 1 and 2.
 */
#include "batch/fit/fit_model.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "batch/info.h"
#include "engine/construction.h"
#include "engine/formats/configuration.h"
#include "engine/orbit.h"
#include "engine/random_stream.h"
#include "engine/stepping.h"

namespace kd::batch {

namespace {

// A coordinate outside 0..1 counts as the nearest edge, so the result stays within the range.
double Between(double low, double high, double u) { return low + (high - low) * std::clamp(u, 0.0, 1.0); }
// The inverse of Between. A fixed parameter has high equal to low and gives 0 instead of a
// division by zero; Between turns that back into the fixed value.
double Fraction(double low, double high, double value) {
  return high != low ? std::clamp((value - low) / (high - low), 0.0, 1.0) : 0.0;
}
// For angles, which have no edge: 1.25 becomes 0.25 and -0.25 becomes 0.75.
double Wrapped(double u) { return u - std::floor(u); }
constexpr double Degree = std::numbers::pi / 180;

}  // namespace

// The order of the coordinates is mass ratio, pericentre, eccentricity, time, then three for each
// disc and two for the view; UnitOf must keep the same one. Inclination_deg and Node_deg are not
// set here.
EncounterGuess GuessOf(const double u[FitDimensions], const FitRanges& r) {
  EncounterGuess g;
  // Even in the logarithm, so that a ratio and its inverse get equal room: in 0.2:5 the middle 0.5
  // gives 1, and 0.75 gives about 2.24.
  g.MassRatio = std::exp(Between(std::log(r.MassRatioMin), std::log(r.MassRatioMax), u[0]));
  g.Pericentre_kpc = Between(r.PericentreMin_kpc, r.PericentreMax_kpc, u[1]);
  g.Eccentricity = Between(r.EccentricityMin, r.EccentricityMax, u[2]);
  g.TimeSincePericentre_myr = Between(r.TimeMin_myr, r.TimeMax_myr, u[3]);
  for (int d = 1; d <= 2; ++d) {
    // Disc 1 starts at coordinate 4, disc 2 at 7.
    const int at = 4 + 3 * (d - 1);
    // The cosine uniform: every spin axis equally likely.
    g.SkyTiltCos[d] = Between(-1, 1, u[at]);
    g.SkyAngle_deg[d] = 360 * Wrapped(u[at + 1]);
    g.Radius_kpc[d] = Between(r.RadiusMin_kpc[d], r.RadiusMax_kpc[d], u[at + 2]);
  }
  g.ViewCosPolar = Between(-1, 1, u[10]);
  g.ViewAzimuth_deg = 360 * Wrapped(u[11]);
  // The branch shares the view's two coordinates, a bit from each: 0.7 and 0.2 give 1, 0.7 and 0.8
  // give 3. ViewShowing takes the bits as its two choices of sign.
  g.ViewBranch = (u[10] >= 0.5 ? 1 : 0) + (u[11] >= 0.5 ? 2 : 0);
  return g;
}

// Undoes GuessOf for values inside the ranges. One outside lands on the edge, so a radius of 20 in
// 4:15 comes back as 15. ViewBranch is not stored: GuessOf derives it again from the last two
// coordinates, and a branch set by other means is lost.
void UnitOf(const EncounterGuess& g, const FitRanges& r, double u[FitDimensions]) {
  u[0] = Fraction(std::log(r.MassRatioMin), std::log(r.MassRatioMax), std::log(g.MassRatio));
  u[1] = Fraction(r.PericentreMin_kpc, r.PericentreMax_kpc, g.Pericentre_kpc);
  u[2] = Fraction(r.EccentricityMin, r.EccentricityMax, g.Eccentricity);
  u[3] = Fraction(r.TimeMin_myr, r.TimeMax_myr, g.TimeSincePericentre_myr);
  for (int d = 1; d <= 2; ++d) {
    const int at = 4 + 3 * (d - 1);
    u[at] = Fraction(-1, 1, g.SkyTiltCos[d]);
    u[at + 1] = Wrapped(g.SkyAngle_deg[d] / 360);
    u[at + 2] = Fraction(r.RadiusMin_kpc[d], r.RadiusMax_kpc[d], g.Radius_kpc[d]);
  }
  u[10] = Fraction(-1, 1, g.ViewCosPolar);
  u[11] = Wrapped(g.ViewAzimuth_deg / 360);
}

// Builds each spin as a unit vector in the orbit's frame from its parts along the view's axes,
// then reads off inclination and node. The axes must be of unit length and at right angles. A
// SkyTiltCos of 1 makes the spin equal to Toward.
void SpinsFromSky(EncounterGuess& g, const SkyView& v) {
  for (int d = 1; d <= 2; ++d) {
    // The clamp keeps the root's argument from going below 0.
    const double c = std::clamp(g.SkyTiltCos[d], -1.0, 1.0), s = std::sqrt(1 - c * c);
    const double a = g.SkyAngle_deg[d] * Degree;
    double n[3];
    for (int i = 0; i < 3; ++i) n[i] = s * std::cos(a) * v.Right[i] + s * std::sin(a) * v.Up[i] + c * v.Toward[i];
    // OrientDisc's spin: (sin i sin node, -sin i cos node, cos i).
    g.Inclination_deg[d] = std::acos(std::clamp(n[2], -1.0, 1.0)) / Degree;
    // n[0] and -n[1] are the sine and cosine of the node, both times sin i. For a spin along the z
    // axis both vanish; any node then describes the same spin.
    g.Node_deg[d] = Wrapped(std::atan2(n[0], -n[1]) / Degree / 360) * 360;
  }
}

// The reverse of SpinsFromSky under the same view: the spin is rebuilt from inclination and node
// and projected on the three axes.
void SpinsToSky(EncounterGuess& g, const SkyView& v) {
  for (int d = 1; d <= 2; ++d) {
    const double i = g.Inclination_deg[d] * Degree, node = g.Node_deg[d] * Degree;
    const double n[3] = {std::sin(i) * std::sin(node), -std::sin(i) * std::cos(node), std::cos(i)};
    const auto along = [&](const double axis[3]) { return n[0] * axis[0] + n[1] * axis[1] + n[2] * axis[2]; };
    g.SkyTiltCos[d] = along(v.Toward);
    // Measured from Right towards Up, so a spin along Up gives 90.
    g.SkyAngle_deg[d] = Wrapped(std::atan2(along(v.Up), along(v.Right)) / Degree / 360) * 360;
  }
}

// Fills the parameters in the order they depend on each other: masses, discs, starting separation,
// orbit, then the number of steps, which needs the time to the pericentre of the orbit just
// placed. Empty when the orbit cannot be started or the moment is out of reach.
std::optional<ModelPlan> PlanModel(const EncounterGuess& g, const ModelSettings& s, std::string& error) {
  ModelPlan plan{DefaultParameters(), 0};
  SimulationParameters& set = plan.Parameters;
  set.Distribution = DistributionKind::Random;
  GalaxyParameters& a = set.Galaxy[1];
  GalaxyParameters& b = set.Galaxy[2];
  // MassRatio is mass 2 over mass 1: a total of 100 at ratio 3 splits into 25 and 75. Taking b as
  // the remainder of the rounded a keeps the sum at the total.
  a.Mass = static_cast<float>(s.TotalMass / (1 + g.MassRatio));
  b.Mass = static_cast<float>(s.TotalMass - a.Mass);
  for (int d = 1; d <= 2; ++d) {
    GalaxyParameters& galaxy = set.Galaxy[d];
    galaxy.OuterRadius = static_cast<float>(g.Radius_kpc[d]);
    galaxy.ParticlesRandom = static_cast<int16_t>(std::clamp(s.ParticlesPerGalaxy, 1, MaxParticles));
    OrientDisc({g.Inclination_deg[d], g.Node_deg[d], false}, galaxy);
  }
  // Far enough apart for the discs to start clear of each other: pericentre 8 with radii 10 and 12
  // gives 44.
  double separation = 2 * std::max(g.Pericentre_kpc, g.Radius_kpc[1] + g.Radius_kpc[2]);
  // A bound orbit does not reach beyond its apocentre: with pericentre 8 and eccentricity 0.5 that
  // is 24, so the start moves in to 23.976. At eccentricity 1 the formula would divide by zero.
  if (g.Eccentricity < 1) {
    const double apocentre = g.Pericentre_kpc * (1 + g.Eccentricity) / (1 - g.Eccentricity);
    separation = std::min(separation, apocentre * 0.999);
  }
  // For a nearly circular orbit the 0.999 could put the start inside the pericentre: at
  // eccentricity 0 it gives 7.992 for 8, which is raised to 8 again.
  separation = std::max(separation, g.Pericentre_kpc);
  const OrbitRequest request{a.Mass, b.Mass, g.Pericentre_kpc, g.Eccentricity, separation};
  const std::optional<OrbitStart> start = StartOfOrbit(request, error);
  if (!start) return std::nullopt;
  PlaceOrbit(set, *start);
  const OrbitInfo orbit = DescribeOrbit(set);
  const double step = s.LargestStep;
  const double toPericentre = orbit.TimeToPericentre / step;
  const double total = toPericentre + g.TimeSincePericentre_myr / MillionYearsPerTimeUnit / step;
  // Put as a negated test so that NaN fails too. 32767 is the most that the int16_t of
  // NumberOfSteps holds.
  if (!(toPericentre >= 0 && total >= 1 && total <= 32767)) {
    error = "the moment lies beyond 32767 steps";
    return std::nullopt;
  }
  plan.PericentreStep = static_cast<int>(std::lround(toPericentre));
  // Counted from the pericentre's step, so that TimeSincePericentre_myr of
  // a step gives that step back.
  const long moment = plan.PericentreStep + std::lround(g.TimeSincePericentre_myr / MillionYearsPerTimeUnit / step);
  // The two parts are rounded separately and can exceed the total just tested: 30000.5 and 2766.5
  // add up to 32767 but round to 32768, which the clamp brings back.
  set.NumberOfSteps = static_cast<int16_t>(std::clamp(moment, 1L, 32767L));
  set.Step = static_cast<float>(step);
  return plan;
}

// Negative before the pericentre's step and 0 at it.
double TimeSincePericentre_myr(const ModelPlan& plan, int step) {
  return (step - plan.PericentreStep) * double{plan.Parameters.Step} * MillionYearsPerTimeUnit;
}

namespace {

// Changes the number of particles in a copy of the settings and nothing else; one per galaxy makes
// following the cores cheap.
std::unique_ptr<Simulation> CoresAlone(const ModelPlan& plan, const ModelSettings& settings) {
  ModelSettings coresAlone = settings;
  coresAlone.ParticlesPerGalaxy = 1;
  return StartModel(plan, coresAlone);
}

}  // namespace

// The velocity is core 2's minus core 1's, the same sense in which ViewShowing takes the
// separation.
CoreMoment CoresNow(const Simulation& sim) {
  const GalaxyState& a = sim.Run.Galaxy[1];
  const GalaxyState& b = sim.Run.Galaxy[2];
  const Velocity v1 = CoreVelocity(sim, 1), v2 = CoreVelocity(sim, 2);
  return {sim.Run.StepCounter,
          {a.PositionX, a.PositionY, a.PositionZ},
          {b.PositionX, b.PositionY, b.PositionZ},
          {double{v2.X} - v1.X, double{v2.Y} - v1.Y, double{v2.Z} - v1.Z}};
}

// Finds the unit vector towards the observer, a*along + b*across + c*normal, from three
// conditions: a follows from the separation on the sky, b from the line-of-sight velocity and c
// from the unit length. The signs of a and c stay open, and the branch picks them.
void ViewShowing(const CoreMoment& cores, double sky_kpc, double away_kms, int branch, double toward[3]) {
  // The frame of the relative orbit: along the separation, across it in
  // the orbit plane, and the orbit's normal.
  double d[3], along[3], across[3], normal[3];
  for (int i = 0; i < 3; ++i) d[i] = cores.Core2[i] - cores.Core1[i];
  const double distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  const double* v = cores.Velocity;
  normal[0] = d[1] * v[2] - d[2] * v[1], normal[1] = d[2] * v[0] - d[0] * v[2], normal[2] = d[0] * v[1] - d[1] * v[0];
  const double h = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  // Cores at one place, or moving straight along the line between them, define no orbit plane. The
  // z axis then serves as the view.
  if (!(distance > 0 && h > 0)) {
    toward[0] = 0, toward[1] = 0, toward[2] = 1;
    return;
  }
  for (int i = 0; i < 3; ++i) along[i] = d[i] / distance, normal[i] /= h;
  across[0] = normal[1] * along[2] - normal[2] * along[1];
  across[1] = normal[2] * along[0] - normal[0] * along[2];
  across[2] = normal[0] * along[1] - normal[1] * along[0];
  const double vAlong = v[0] * along[0] + v[1] * along[1] + v[2] * along[2];
  const double vAcross = v[0] * across[0] + v[1] * across[1] + v[2] * across[2];
  // d.t = +-depth gives the separation on the sky, v.t = -w the velocity.
  const double depth = std::sqrt(std::max(0.0, distance * distance - sky_kpc * sky_kpc));
  // At distance 10 and 6 on the sky the depth is 8 and a is 0.8 or -0.8. If the sky separation
  // asked for exceeds the distance, a is 0, which shows the pair at its widest.
  double a = (branch & 1 ? -1 : 1) * depth / distance;
  const double w = away_kms / KmsPerVelocityUnit;
  // Solves a*vAlong + b*vAcross = -w for b.
  double b = std::fabs(vAcross) > 1e-12 ? (-w - a * vAlong) / vAcross : 0;
  double c2 = 1 - a * a - b * b;
  // No view meets both conditions here. The direction is shrunk to unit length within the orbit
  // plane, as a compromise: 0.8 and 0.9 become about 0.66 and 0.75.
  if (c2 < 0) {
    const double norm = std::sqrt(a * a + b * b);
    a /= norm, b /= norm, c2 = 0;
  }
  // Either side of the orbit plane gives the same separation and velocity; bit 2 chooses the side.
  const double c = (branch & 2 ? -1 : 1) * std::sqrt(c2);
  for (int i = 0; i < 3; ++i) toward[i] = a * along[i] + b * across[i] + c * normal[i];
}

// Each call runs from the start, so its cost grows with step. A step of 0 or less returns the
// starting moment.
CoreMoment CoresAtStep(const ModelPlan& plan, const ModelSettings& settings, int step) {
  const std::unique_ptr<Simulation> sim = CoresAlone(plan, settings);
  while (sim->Run.StepCounter < step) Step(*sim, settings.Method);
  return CoresNow(*sim);
}

// Follows the cores through the range of times under a fixed view. The first moment within one
// percent of the wanted separation wins, even if a later one fits better; failing that, the
// nearest one seen is returned.
CoreMoment CoresAtSkySeparation(const ModelPlan& plan, const ModelSettings& settings, const EncounterGuess& guess,
                                const FitRanges& ranges, double separation_kpc) {
  const std::unique_ptr<Simulation> sim = CoresAlone(plan, settings);
  double toward[3];
  ViewDirection(guess.ViewCosPolar, guess.ViewAzimuth_deg, toward);
  const double perStep = double{plan.Parameters.Step} * MillionYearsPerTimeUnit;
  // Rounded inwards to stay within the range: at 3 Myr a step, 20:700 covers steps 7 to 233 after
  // the pericentre.
  const int first = std::max(1, plan.PericentreStep + static_cast<int>(std::ceil(ranges.TimeMin_myr / perStep)));
  const int last = std::min(32767, plan.PericentreStep + static_cast<int>(std::floor(ranges.TimeMax_myr / perStep)));
  CoreMoment nearest;
  double nearestMiss = HUGE_VAL;
  // A range narrower than a step can leave last below first, as 20:20 does with 6 and 7; the
  // larger of the two still lets one moment be examined.
  while (sim->Run.StepCounter < std::max(first, last)) {
    Step(*sim, settings.Method);
    if (sim->Run.StepCounter < first) continue;
    const CoreMoment now = CoresNow(*sim);
    double d[3];
    for (int i = 0; i < 3; ++i) d[i] = now.Core2[i] - now.Core1[i];
    const double along = d[0] * toward[0] + d[1] * toward[1] + d[2] * toward[2];
    // Pythagoras with the part along the line of sight removed; rounding can make the difference
    // slightly negative, hence the 0.
    const double sky = std::sqrt(std::max(0.0, d[0] * d[0] + d[1] * d[1] + d[2] * d[2] - along * along));
    const double miss = std::fabs(sky - separation_kpc);
    if (miss <= 0.01 * separation_kpc) return now;
    if (miss < nearestMiss) nearestMiss = miss, nearest = now;
  }
  return nearest;
}

std::unique_ptr<Simulation> StartModel(const ModelPlan& plan, const ModelSettings& s) {
  RunState run;
  PrepareRunState(run, plan.Parameters, BuiltInPerformanceIndex);
  auto sim = std::make_unique<Simulation>(CapacityFor(run, s.ParticlesPerGalaxy));
  sim->Run = run;
  // Candidates with the same settings draw from the same seed, so their scores differ by the
  // encounter and not by a new throw of the dice.
  RandomStream random(s.Seed);
  // std::ref passes this very stream on, not a copy of its state.
  BuildGalaxies(*sim, std::ref(random), s.ParticlesPerGalaxy);
  sim->Run.StepCounter = 0;
  return sim;
}

// Packs several models into one simulation: model k has its particles from k * each onwards in
// both galaxies, so with 500 each the third starts at 1000. The run state, cores included, is the
// first model's alone.
std::unique_ptr<Simulation> StartModelBlocks(std::span<const ModelPlan> plans, const ModelSettings& s) {
  const int each = std::clamp(s.ParticlesPerGalaxy, 1, MaxParticles);
  auto sim = std::make_unique<Simulation>(each * static_cast<int>(plans.size()));
  for (size_t k = 0; k < plans.size(); ++k) {
    const std::unique_ptr<Simulation> alone = StartModel(plans[k], s);
    if (k == 0) sim->Run = alone->Run;
    for (int g = 1; g <= 2; ++g) {
      const ParticleSet& from = alone->Particles[g];
      const ParticleSet& to = sim->Particles[g];
      const int n = StoredParticleCount(*alone, g);
      const size_t at = k * static_cast<size_t>(each);
      std::copy_n(from.X, n, to.X + at), std::copy_n(from.Y, n, to.Y + at), std::copy_n(from.Z, n, to.Z + at);
      std::copy_n(from.VX, n, to.VX + at), std::copy_n(from.VY, n, to.VY + at), std::copy_n(from.VZ, n, to.VZ + at);
    }
  }
  // The copied state counts one model's particles; the blocks together fill the whole capacity.
  for (int g = 1; g <= 2; ++g) sim->Run.Galaxy[g].ParticleCount = sim->Capacity;
  return sim;
}

// Cores 30 apart in space must show at least 3 apart on the sky. The result may be empty, so
// callers have to test it.
std::optional<SkyView> ModelView(const CoreMoment& cores, const EncounterGuess& guess, Pixel pixel1, Pixel pixel2) {
  double toward[3], d[3];
  ViewDirection(guess.ViewCosPolar, guess.ViewAzimuth_deg, toward);
  for (int i = 0; i < 3; ++i) d[i] = cores.Core2[i] - cores.Core1[i];
  // Below a tenth of the separation the picture's scale would hang on a
  // sliver of the pair's extent.
  const double separation = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  return ViewThroughCores(toward, cores.Core1, cores.Core2, pixel1, pixel2, 0.1 * separation);
}

double LineOfSightVelocity_kms(const Simulation& sim, const SkyView& view) {
  const Velocity v1 = CoreVelocity(sim, 1), v2 = CoreVelocity(sim, 2);
  const double relative[3] = {double{v2.X} - v1.X, double{v2.Y} - v1.Y, double{v2.Z} - v1.Z};
  return AwayFromObserver(view, relative) * KmsPerVelocityUnit;
}

namespace {

template <typename Count>
void ForEachPixel(const Simulation& sim, const SkyView& view, ParticleBlock block, Count count) {
  const ParticleSet& p = sim.Particles[block.Galaxy];
  // The block is cut to the particles stored, so asking for the full capacity is fine. The right
  // and lower edges of the picture are left to count.
  const int end = std::min(block.First + block.Count, StoredParticleCount(sim, block.Galaxy));
  for (int i = std::max(block.First, 0); i < end; ++i) {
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
    ForEachPixel(sim, view, {g, 0, sim.Capacity}, [&](Pixel at) {
      // Tested before the conversion to an index, which is undefined for a double too large for
      // it. The fraction is dropped: column 2.7 counts in pixel 2.
      if (at.Column < width_px && at.Row < height_px)
        ++count[static_cast<size_t>(at.Row) * width_px + static_cast<size_t>(at.Column)];
    });
  }
  return counts;
}

// Empties the map and adds both galaxies into it. AddBlockOnCells does not empty it, so blocks can
// be summed.
void CountOnCells(const Simulation& sim, const SkyView& view, int factor, int cellsWide, int cellsHigh,
                  std::vector<float>& cells) {
  cells.assign(static_cast<size_t>(cellsWide) * cellsHigh, 0.0f);
  for (int g = 1; g <= 2; ++g) AddBlockOnCells(sim, view, {g, 0, sim.Capacity}, factor, cellsWide, cellsHigh, cells);
}

void AddBlockOnCells(const Simulation& sim, const SkyView& view, ParticleBlock block, int factor, int cellsWide,
                     int cellsHigh, std::vector<float>& cells) {
  const double perCell = 1.0 / factor;
  // Each particle shared among the four nearest cells by its distance to
  // their middles (cloud in cell): the map then changes smoothly with the
  // particles, which the search needs.
  const auto add = [&](int x, int y, double weight) {
    // Shares that fall outside the map are dropped, so a particle at its edge counts for less than
    // 1.
    if (x >= 0 && y >= 0 && x < cellsWide && y < cellsHigh)
      cells[static_cast<size_t>(y) * cellsWide + static_cast<size_t>(x)] += static_cast<float>(weight);
  };
  ForEachPixel(sim, view, block, [&](Pixel at) {
    // The half moves the origin to the first cell's middle. With factor 4, column 9 gives 1.75: a
    // quarter goes to cell 1 and three quarters to cell 2.
    const double x = at.Column * perCell - 0.5, y = at.Row * perCell - 0.5;
    if (!(x < cellsWide && y < cellsHigh)) return;
    // Near the left or upper edge x or y can reach -0.5. floor turns that into cell -1, which add
    // skips, where a plain cast would give 0 and wrong weights.
    const double fx = std::floor(x), fy = std::floor(y), dx = x - fx, dy = y - fy;
    const int cx = static_cast<int>(fx), cy = static_cast<int>(fy);
    add(cx, cy, (1 - dx) * (1 - dy));
    add(cx + 1, cy, dx * (1 - dy));
    add(cx, cy + 1, (1 - dx) * dy);
    add(cx + 1, cy + 1, dx * dy);
  });
}

}  // namespace kd::batch
