// One candidate of a fit: its encounter run and seen through the target's
// centres, compared with the target (engine/light_similarity.h), and its
// value for the search: the similarity less the penalties of a known scale
// or line-of-sight velocity that the candidate misses.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "batch/fit/fit_model.h"
#include "batch/fit/fit_target.h"
#include "engine/light_similarity.h"

namespace kd::batch {

struct FitSettings {
  FitRanges Ranges;
  ModelSettings Model;
  std::optional<double> Scale_kpcPerPx;          // --scale
  std::optional<double> VelocityDifference_kms;  // --velocity-difference
  int GridSide = 96;                             // the comparison grid's longer side, cells
  // With the scale known, each disc's radius is searched within RadiusLatitude
  // of its look in the picture (MeasureDisc) instead of the ranges' (unless
  // --radius gives them).
  bool RadiiFromLooks = true;
};
constexpr double RadiusLatitude = 1.3;

// A known scale missed by 10% costs this much of the similarity, and the
// cost grows with the square of the miss; the same for 30 km/s of velocity.
constexpr double ScalePenalty = 0.05, ScaleTolerance = 0.1;
constexpr double VelocityPenalty = 0.05, VelocityTolerance_kms = 30;
constexpr double WorstValue = -10;
// The weight of the tails' overlap (LightOverlap outside both discs) added to
// the similarity: the correlation alone scores discs without tails above
// tails in the wrong place, a plateau on which the search stays.
constexpr double TailWeight = 1.0;
// Asked now and then during a run: true ends the work early.
using StopRequested = bool (*)();  // a candidate that cannot be set up or seen

// What every candidate is compared with, made once and only read after.
struct FitContext {
  FitSettings Settings;
  int Width_px = 0, Height_px = 0;
  Pixel Centre1{}, Centre2{};
  int Factor = 1;
  LightMap Target;
  std::vector<uint8_t> IgnoredCells;
  // The ignored cells and those within half the centres' distance of either
  // centre: what is left is the tails' and bridges' light.
  std::vector<uint8_t> OutsideTails;
};
// Its settings' radius ranges narrowed to the discs' looks (RadiiFromLooks).
FitContext MakeFitContext(const FitTarget& target, const FitSettings& settings);

struct Candidate {
  EncounterGuess Guess;  // both descriptions of the spins, the moment found
  double Unit[FitDimensions] = {};
  double Value = WorstValue;
  double Similarity = 0;
  double TailOverlap = 0;
  double Scale_kpcPerPx = 0;
  double Velocity_kms = 0;  // line of sight, core 2 relative to core 1
  int Island = 0;
};

// The run of a guess. Described by the search: the discs' spins are on
// the sky, and what the target's scale and velocity fix follows from them:
// with the scale alone the moment (CoresAtSkySeparation), with both the
// direction of view (ViewShowing). Described as given: everything as the
// guess says (a known encounter). The guess is completed with what follows.
// None when the pair is seen along its line.
enum class Described { BySearch, AsGiven };
std::optional<ModelPlan> PlanCandidate(const FitContext& context, EncounterGuess& guess, Described how);

// Runs and scores a guess; gives up early (WorstValue) once `stop` is set.
Candidate EvaluateGuess(const FitContext& context, const EncounterGuess& guess, Described how,
                        StopRequested stop = nullptr);

// A disc's spin seen on the sky has four looks with the same projected
// ellipse (choice bits as SpinOfLook's): as it is, turned by 180 degrees on
// the sky, reflected through the sky's plane, or both (the spin reversed).
constexpr int SpinLooks = 4;
void MirrorSpins(double unit[FitDimensions], int choice1, int choice2);
// The search's candidate at these unit coordinates: one run carries all
// four looks of each disc, each a block of a quarter of the particles, and
// the best of the 16 pairs is the candidate, its coordinates those of that
// pair. At a quarter of the particles EvaluateGuess of its guess scores the
// same; Rescored (fit_search.h) scores it again with all of them.
Candidate Evaluate(const FitContext& context, const double unit[FitDimensions], StopRequested stop = nullptr);

// How a disc looks in the target: the second moments of its bright part
// around its centre (the cells within half the centres' distance whose
// prepared light is at least DiscLight, about a third of the brightest, each
// counted once) give the ellipse of a tilted disc: its axis ratio (|cos| of
// the tilt), the major axis's direction and its extent (a uniform ellipse's
// half axis is twice the spread along it). The fainter light around it, the
// tails and bridges, would make the disc look far larger.
constexpr double DiscLight = 0.75;
struct DiscLook {
  double AxisRatio = 1;
  double MajorAxis_deg = 0;  // from the picture's right, anticlockwise
  double Radius_px = 0;
};
DiscLook MeasureDisc(const FitContext& context, int disc);
// The four spins of a disc that looks so (choice 0..3: which side of the
// major axis the spin points to, and whether it faces the observer).
void SpinOfLook(const DiscLook& look, int choice, double& tiltCos, double& angle_deg);

// The candidate's mirror family: the orbit's sense on the sky and each
// disc's spin with or against the orbit, e.g. "anticlockwise pro/retro".
std::string FamilyOf(const EncounterGuess& guess);

}  // namespace kd::batch
