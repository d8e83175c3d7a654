// The encounters that fit searches: twelve numbers in [0, 1] mapped onto an
// orbit, two discs and a viewing direction, set up by the orbit code as
// `orbit` does, run on the engine and seen through the target's centres.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "batch/options.h"
#include "engine/density_picture.h"
#include "engine/integrator.h"
#include "engine/parameters.h"
#include "engine/simulation.h"
#include "engine/sky_view.h"

namespace kd::batch {

constexpr int FitDimensions = 12;

// The ranges searched; every one can be narrowed on the command line.
struct FitRanges {
  double MassRatioMin = 0.2, MassRatioMax = 5;  // mass 2 / mass 1, searched on a log scale
  double PericentreMin_kpc = 3, PericentreMax_kpc = 16;
  double EccentricityMin = 0.7, EccentricityMax = 1.3;
  double TimeMin_myr = 20, TimeMax_myr = 700;  // since the pericentre
  // Per disc ([1] and [2]); the menus' limits of a disc.
  double RadiusMin_kpc[3] = {0, 4, 4}, RadiusMax_kpc[3] = {0, 15, 15};
};

struct EncounterGuess {
  double MassRatio = 1, Pericentre_kpc = 10, Eccentricity = 1, TimeSincePericentre_myr = 100;
  // Per disc ([1] and [2]): inclination to the orbit plane, 0 turning with
  // the orbit, 180 against it; the node from the pericentre direction in the
  // orbit's sense; the outer radius.
  double Inclination_deg[3] = {0, 0, 0}, Node_deg[3] = {0, 0, 0}, Radius_kpc[3] = {0, 10, 10};
  // The same spins as seen in the picture: the cosine of the angle between
  // the spin and the line of sight (1: face on, turning anticlockwise), and
  // the direction of the spin projected on the picture, counted from its
  // right anticlockwise. The search moves these: a disc's look then hardly
  // changes when the orbit or the view does.
  double SkyTiltCos[3] = {0, 1, 1}, SkyAngle_deg[3] = {0, 0, 0};
  // The observer's direction in the orbit's frame (orbit in XY, turning
  // about +Z, pericentre on +X).
  double ViewCosPolar = 1, ViewAzimuth_deg = 0;
  // When the view follows from the scale and the velocity: ViewShowing's branch.
  int ViewBranch = 0;
};

// The unit coordinates, in order: mass ratio (log), pericentre,
// eccentricity, time, disc 1's sky tilt, sky angle and radius, the same for
// disc 2, the view's cosine and azimuth (when the view follows from the
// scale and velocity, their halves choose ViewShowing's branch). GuessOf leaves the spins relative
// to the orbit unset: they follow from the view (SpinsFromSky).
EncounterGuess GuessOf(const double unit[FitDimensions], const FitRanges& ranges);
// The inverse, each value clamped into its range.
void UnitOf(const EncounterGuess& guess, const FitRanges& ranges, double unit[FitDimensions]);

// Between the two descriptions of the discs' spins, through a view.
void SpinsFromSky(EncounterGuess& guess, const SkyView& view);
void SpinsToSky(EncounterGuess& guess, const SkyView& view);

// Particles a galaxy of each candidate: a quarter of them draws each look of
// the spins (fit_score.h), and with 500 a look the score's noise let
// compensating encounters (another mass ratio) outscore the truth.
constexpr int DefaultFitParticles = 4000;

struct ModelSettings {
  int ParticlesPerGalaxy = DefaultFitParticles;
  double TotalMass = 0.6;                 // mass units, shared as the ratio says (the built-in pair's sum)
  double LargestStep = 0.5;               // time units
  uint64_t Seed = 1;                      // the random discs: the same for every candidate
  Integrator Method = DefaultIntegrator;  // the companion's
};

// The start of the run and the steps to the fitted moment: the orbit begins
// well before the pericentre (twice the larger of the pericentre and the
// two radii added up, within a bound orbit's apocentre); every step is the
// settings' LargestStep.
struct ModelPlan {
  SimulationParameters Parameters;  // NumberOfSteps reaches the moment
  int PericentreStep = 0;           // the step nearest the pericentre
};
std::optional<ModelPlan> PlanModel(const EncounterGuess& guess, const ModelSettings& settings, std::string& error);
double TimeSincePericentre_myr(const ModelPlan& plan, int step);

// Where the cores are at a step, run alone (they move as in the whole run).
struct CoreMoment {
  int Step = 0;
  double Core1[3] = {}, Core2[3] = {};
  double Velocity[3] = {};  // core 2 relative to core 1, at the step
};
CoreMoment CoresNow(const Simulation& sim);
CoreMoment CoresAtStep(const ModelPlan& plan, const ModelSettings& settings, int step);
// When the picture's scale is known, so is the pair's separation on the sky:
// the moment is then the first step within the ranges' times after the
// pericentre at which the cores, seen from the guess's direction, lie that
// far apart (within 1%), or the step that comes nearest.
CoreMoment CoresAtSkySeparation(const ModelPlan& plan, const ModelSettings& settings, const EncounterGuess& guess,
                                const FitRanges& ranges, double separation_kpc);

// The simulation built from the plan as the companion builds its runs,
// before its first step.
std::unique_ptr<Simulation> StartModel(const ModelPlan& plan, const ModelSettings& settings);
// One run of several plans that differ only in their discs' spins: block k
// of each galaxy's particles (the settings' ParticlesPerGalaxy each) holds
// plans[k]'s disc, the cores are plans[0]'s. Test particles do not feel one
// another, so every block moves as in a run of its own.
std::unique_ptr<Simulation> StartModelBlocks(std::span<const ModelPlan> plans, const ModelSettings& settings);

// When both the separation on the sky and the line-of-sight velocity are
// known, they fix the direction of view at any moment up to four mirror
// choices (branch 0..3: core 2 in front of core 1 or behind it, the orbit
// seen turning anticlockwise or clockwise). Where no direction shows both,
// the nearest that keeps the velocity's share is taken (the penalties of
// the score then count the miss).
void ViewShowing(const CoreMoment& cores, double sky_kpc, double away_kms, int branch, double toward[3]);

// The pair at its moment seen from the guess's direction with core 1 on
// pixel1 and core 2 on pixel2 (none when the cores are seen nearly one
// behind the other).
std::optional<SkyView> ModelView(const CoreMoment& cores, const EncounterGuess& guess, Pixel pixel1, Pixel pixel2);

// Core 2's velocity relative to core 1 along the line of sight, km/s, away positive.
double LineOfSightVelocity_kms(const Simulation& sim, const SkyView& view);

// Every particle's pixel on a picture of this size, per galaxy.
DensityCounts CountParticles(const Simulation& sim, const SkyView& view, int width_px, int height_px);
// All particles, counted onto cells of factor x factor pixels.
void CountOnCells(const Simulation& sim, const SkyView& view, int factor, int cellsWide, int cellsHigh,
                  std::vector<float>& cells);
// Particles first .. first + count - 1 of one galaxy, added onto the cells.
struct ParticleBlock {
  int Galaxy = 1, First = 0, Count = 0;
};
void AddBlockOnCells(const Simulation& sim, const SkyView& view, ParticleBlock block, int factor, int cellsWide,
                     int cellsHigh, std::vector<float>& cells);

}  // namespace kd::batch
