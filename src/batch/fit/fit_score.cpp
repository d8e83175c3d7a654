/*
 * Turns a guess, or a point of unit coordinates, into a Candidate with a value. MakeFitContext
 * first reduces the target to a grid that the scoring then only reads. EvaluateGuess and Evaluate
 * follow one path: PlanCandidate fixes the moment, view and spins, RunToMoment steps the
 * simulation there, and Score compares the counted particles with the target. EvaluateGuess scores
 * one model, while Evaluate packs the four looks of each disc into one run and scores their
 * pairings. A candidate that drops out on the way comes back with WorstValue.
 */
#include "batch/fit/fit_score.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/orbit.h"
#include "engine/stepping.h"

namespace kd::batch {

FitContext MakeFitContext(const FitTarget& target, const FitSettings& settings) {
  FitContext c;
  c.Settings = settings;
  c.Width_px = target.Picture.Width_px, c.Height_px = target.Picture.Height_px;
  c.Centre1 = target.Centre1, c.Centre2 = target.Centre2;
  c.Factor = ReductionFactor(c.Width_px, c.Height_px, settings.GridSide);
  c.Target = ReduceByBlocks(target.Light.data(), c.Width_px, c.Height_px, c.Factor);
  if (!target.Ignored.empty()) c.IgnoredCells = ReduceMask(target.Ignored, c.Width_px, c.Height_px, c.Factor);
  PrepareLight(c.Target, c.IgnoredCells);
  // Half the centres' distance in grid cells: centres 80 pixels apart with Factor 4 give 10.
  const double reach = 0.5 * std::hypot(c.Centre2.Column - c.Centre1.Column, c.Centre2.Row - c.Centre1.Row) / c.Factor;
  c.OutsideTails.assign(c.Target.Value.size(), 0);
  for (int row = 0; row < c.Target.Height; ++row)
    for (int column = 0; column < c.Target.Width; ++column) {
      const size_t i = static_cast<size_t>(row) * c.Target.Width + column;
      const auto near = [&](Pixel centre) {
        return std::hypot(column + 0.5 - centre.Column / c.Factor, row + 0.5 - centre.Row / c.Factor) < reach;
      };
      c.OutsideTails[i] = (!c.IgnoredCells.empty() && c.IgnoredCells[i]) || near(c.Centre1) || near(c.Centre2);
    }
  // Narrowing comes last because MeasureDisc reads the prepared target, the centres and the
  // ignored cells from c. A look of 10 kpc gives about 7.7 to 13 kpc, cut to the configured range;
  // a look far outside that range collapses both ends onto the nearer bound.
  FitRanges& r = c.Settings.Ranges;
  if (settings.RadiiFromLooks && settings.Scale_kpcPerPx)
    for (int d = 1; d <= 2; ++d) {
      const double look_kpc = MeasureDisc(c, d).Radius_px * *settings.Scale_kpcPerPx;
      if (!(look_kpc > 0)) continue;  // no bright part to go by
      const double low = r.RadiusMin_kpc[d], high = r.RadiusMax_kpc[d];
      r.RadiusMin_kpc[d] = std::clamp(look_kpc / RadiusLatitude, low, high);
      r.RadiusMax_kpc[d] = std::clamp(look_kpc * RadiusLatitude, low, high);
    }
  return c;
}

// Completes guess in place, so callers must go on with the changed guess. The order matters: the
// moment gives the cores, the cores give the view, and the view relates the spins on the sky to
// the inclinations and nodes that OrientDisc needs.
std::optional<ModelPlan> PlanCandidate(const FitContext& c, EncounterGuess& guess, Described how) {
  std::string error;
  std::optional<ModelPlan> plan = PlanModel(guess, c.Settings.Model, error);
  if (!plan) return std::nullopt;
  const FitSettings& s = c.Settings;
  const double sky_kpc =
      s.Scale_kpcPerPx
          ? std::hypot(c.Centre2.Column - c.Centre1.Column, c.Centre2.Row - c.Centre1.Row) * *s.Scale_kpcPerPx
          : 0;
  const bool bySearch = how == Described::BySearch;
  CoreMoment moment;
  if (bySearch && s.Scale_kpcPerPx && !s.VelocityDifference_kms)
    moment = CoresAtSkySeparation(*plan, s.Model, guess, s.Ranges, sky_kpc);
  else moment = CoresAtStep(*plan, s.Model, plan->Parameters.NumberOfSteps);
  if (bySearch && s.Scale_kpcPerPx && s.VelocityDifference_kms) {
    double toward[3];
    ViewShowing(moment, sky_kpc, *s.VelocityDifference_kms, guess.ViewBranch, toward);
    guess.ViewCosPolar = toward[2];
    guess.ViewAzimuth_deg = std::atan2(toward[1], toward[0]) * 180 / std::numbers::pi;
    // atan2 gives -180 to 180 degrees; -90 becomes 270.
    if (guess.ViewAzimuth_deg < 0) guess.ViewAzimuth_deg += 360;
  }
  const std::optional<SkyView> view = ModelView(moment, guess, c.Centre1, c.Centre2);
  if (!view) return std::nullopt;
  // RunToMoment takes this many steps, so the run ends at the chosen moment.
  plan->Parameters.NumberOfSteps = static_cast<int16_t>(moment.Step);
  guess.TimeSincePericentre_myr = TimeSincePericentre_myr(*plan, moment.Step);
  if (bySearch) SpinsFromSky(guess, *view);
  else SpinsToSky(guess, *view);
  for (int d = 1; d <= 2; ++d)
    OrientDisc({guess.Inclination_deg[d], guess.Node_deg[d], false}, plan->Parameters.Galaxy[d]);
  return plan;
}

namespace {

// The score of a model's counted cells, with the scale and velocity already
// in the candidate: the similarity and tails' overlap less the penalties.
void Score(const FitContext& c, LightMap& model, Candidate& result) {
  PrepareLight(model, c.IgnoredCells);
  result.Similarity = LightSimilarity(c.Target, model, c.IgnoredCells);
  result.TailOverlap = LightOverlap(c.Target, model, c.OutsideTails);
  double value = result.Similarity + TailWeight * result.TailOverlap;
  if (c.Settings.Scale_kpcPerPx) {
    // The logarithm makes a scale twice too large cost as much as one half as large: both miss by
    // 6.9 tolerances.
    const double miss = std::log(result.Scale_kpcPerPx / *c.Settings.Scale_kpcPerPx) / ScaleTolerance;
    value -= ScalePenalty * miss * miss;
  }
  if (c.Settings.VelocityDifference_kms) {
    const double miss = (result.Velocity_kms - *c.Settings.VelocityDifference_kms) / VelocityTolerance_kms;
    value -= VelocityPenalty * miss * miss;
  }
  // A NaN would slip through Evaluate's <= test and become the best, so it is turned into
  // WorstValue.
  result.Value = std::isfinite(value) ? value : WorstValue;
}

// Steps a run to the plan's moment and sees it through the centres; none
// when stopped or seen along the pair.
std::optional<SkyView> RunToMoment(const FitContext& c, Simulation& sim, const ModelPlan& plan,
                                   const EncounterGuess& guess, StopRequested stop, Candidate& result) {
  for (int step = 0; step < plan.Parameters.NumberOfSteps; ++step) {
    // Asked at step 0 and then every 64 steps, so a stop already requested ends the run before its
    // first step.
    if (stop && (step & 63) == 0 && stop()) return std::nullopt;
    Step(sim, c.Settings.Model.Method);
  }
  std::optional<SkyView> view = ModelView(CoresNow(sim), guess, c.Centre1, c.Centre2);
  if (view) {
    result.Scale_kpcPerPx = 1 / view->PixelsPerKpc;
    result.Velocity_kms = LineOfSightVelocity_kms(sim, *view);
  }
  return view;
}

}  // namespace

Candidate EvaluateGuess(const FitContext& c, const EncounterGuess& asked, Described how, StopRequested stop) {
  Candidate result;
  EncounterGuess guess = asked;
  const std::optional<ModelPlan> plan = PlanCandidate(c, guess, how);
  // The guess and its unit coordinates are recorded before the first early return, so a failed
  // candidate still tells what was tried.
  result.Guess = guess;
  UnitOf(guess, c.Settings.Ranges, result.Unit);
  if (!plan) return result;
  const std::unique_ptr<Simulation> sim = StartModel(*plan, c.Settings.Model);
  const std::optional<SkyView> view = RunToMoment(c, *sim, *plan, guess, stop, result);
  if (!view) return result;
  LightMap model{c.Target.Width, c.Target.Height, {}};
  CountOnCells(*sim, *view, c.Factor, model.Width, model.Height, model.Value);
  Score(c, model, result);
  return result;
}

void MirrorSpins(double unit[FitDimensions], int choice1, int choice2) {
  for (int d = 1; d <= 2; ++d) {
    // Disc 1's spin starts at coordinate 4, disc 2's at 7. Bit 1 turns the angle by half its
    // range, wrapping 0.7 to 0.2; bit 2 reflects the tilt, 0.3 to 0.7. Applying the same choice
    // twice restores the spin, apart from rounding.
    const int at = 4 + 3 * (d - 1), choice = d == 1 ? choice1 : choice2;
    if (choice & 1) unit[at + 1] = std::fmod(unit[at + 1] + 0.5, 1.0);
    if (choice & 2) unit[at] = 1 - unit[at];
  }
}

Candidate Evaluate(const FitContext& c, const double unit[FitDimensions], StopRequested stop) {
  // Block k of each galaxy carries look k of its disc's spin.
  ModelPlan plans[SpinLooks];
  EncounterGuess guesses[SpinLooks];
  double units[SpinLooks][FitDimensions];
  Candidate result;
  for (int k = 0; k < SpinLooks; ++k) {
    std::copy(unit, unit + FitDimensions, units[k]);
    MirrorSpins(units[k], k, k);
    guesses[k] = GuessOf(units[k], c.Settings.Ranges);
    std::optional<ModelPlan> plan = PlanCandidate(c, guesses[k], Described::BySearch);
    if (k == 0) result.Guess = guesses[0], std::copy(unit, unit + FitDimensions, result.Unit);
    // The looks change neither the cores nor the moment.
    if (!plan || (k > 0 && plan->Parameters.NumberOfSteps != plans[0].Parameters.NumberOfSteps)) return result;
    plans[k] = *plan;
  }
  ModelSettings looks = c.Settings.Model;
  looks.ParticlesPerGalaxy = std::max(1, looks.ParticlesPerGalaxy / SpinLooks);
  const std::unique_ptr<Simulation> sim = StartModelBlocks(plans, looks);
  const std::optional<SkyView> view = RunToMoment(c, *sim, plans[0], guesses[0], stop, result);
  if (!view) return result;
  // Every pair of looks, counted in the order of a run of its own (galaxy 1,
  // then galaxy 2) so that the best replays to the same bits; the first best
  // is kept.
  const int each = sim->Capacity / SpinLooks;
  // Still at WorstValue with look 0's guess, which is what comes back if no pair scores higher.
  Candidate best = result;
  LightMap disc1{c.Target.Width, c.Target.Height, {}}, model = disc1;
  for (int k1 = 0; k1 < SpinLooks; ++k1) {
    disc1.Value.assign(static_cast<size_t>(disc1.Width) * disc1.Height, 0.0f);
    AddBlockOnCells(*sim, *view, {1, k1 * each, each}, c.Factor, disc1.Width, disc1.Height, disc1.Value);
    for (int k2 = 0; k2 < SpinLooks; ++k2) {
      // Each pair needs a fresh copy because Score prepares the map in place. Copying also means
      // disc 1 is counted four times, not 16.
      model.Value = disc1.Value;
      AddBlockOnCells(*sim, *view, {2, k2 * each, each}, c.Factor, model.Width, model.Height, model.Value);
      Candidate pair = result;
      Score(c, model, pair);
      if (pair.Value <= best.Value) continue;
      best = pair;
      // guesses[k1] brings the shared fields and disc 1's spin; disc 2's four spin fields must
      // come from k2. Unit is mirrored from the original point so that it describes the same pair.
      best.Guess = guesses[k1];
      EncounterGuess& g = best.Guess;
      g.Inclination_deg[2] = guesses[k2].Inclination_deg[2], g.Node_deg[2] = guesses[k2].Node_deg[2];
      g.SkyTiltCos[2] = guesses[k2].SkyTiltCos[2], g.SkyAngle_deg[2] = guesses[k2].SkyAngle_deg[2];
      std::copy(unit, unit + FitDimensions, best.Unit);
      MirrorSpins(best.Unit, k1, k2);
    }
  }
  return best;
}

DiscLook MeasureDisc(const FitContext& c, int disc) {
  const Pixel centre = disc == 1 ? c.Centre1 : c.Centre2;
  const double apart = std::hypot(c.Centre2.Column - c.Centre1.Column, c.Centre2.Row - c.Centre1.Row);
  const double reach = 0.5 * apart / c.Factor;  // cells
  const double cx = centre.Column / c.Factor, cy = centre.Row / c.Factor;
  double w = 0, xx = 0, yy = 0, xy = 0;
  for (int row = 0; row < c.Target.Height; ++row)
    for (int column = 0; column < c.Target.Width; ++column) {
      const size_t i = static_cast<size_t>(row) * c.Target.Width + column;
      const double x = column + 0.5 - cx, y = cy - (row + 0.5);  // y up
      if (x * x + y * y > reach * reach || (!c.IgnoredCells.empty() && c.IgnoredCells[i])) continue;
      const double light = c.Target.Value[i] >= DiscLight ? 1.0 : 0.0;
      w += light, xx += light * x * x, yy += light * y * y, xy += light * x * y;
    }
  DiscLook look;
  // Without a bright cell Radius_px stays 0, which MakeFitContext takes as no look to go by.
  if (!(w > 0)) return look;
  // Dividing by w gives mean squares, whose eigenvalues are the squared spreads along the
  // ellipse's axes. With xx = 9, yy = 4 and xy = 0, major is 9 and minor 4: the axis ratio is 2/3,
  // the angle 0 and the radius 6 cells.
  xx /= w, yy /= w, xy /= w;
  const double half = (xx + yy) / 2, spread = std::sqrt((xx - yy) * (xx - yy) / 4 + xy * xy);
  // Rounding can push the smaller eigenvalue just below zero when the cells lie on a line, and its
  // square root would be NaN.
  const double major = half + spread, minor = std::max(0.0, half - spread);
  look.AxisRatio = major > 0 ? std::sqrt(minor / major) : 1;
  look.MajorAxis_deg = std::atan2(2 * xy, xx - yy) / 2 * 180 / std::numbers::pi;
  look.Radius_px = 2 * std::sqrt(major) * c.Factor;
  return look;
}

void SpinOfLook(const DiscLook& look, int choice, double& tiltCos, double& angle_deg) {
  tiltCos = (choice & 2 ? -1 : 1) * look.AxisRatio;
  // The spin is perpendicular to the major axis: an axis at 30 degrees gives 120, or 300 with bit
  // 1. The floor below brings 360 back to 0.
  angle_deg = look.MajorAxis_deg + (choice & 1 ? 270 : 90);
  angle_deg -= 360 * std::floor(angle_deg / 360);
}

// Needs the inclinations, which PlanCandidate fills in for a guess described by the search.
// Exactly 90 degrees counts as retro, and a ViewCosPolar of 0 as anticlockwise.
std::string FamilyOf(const EncounterGuess& g) {
  const auto sense = [](double inclination) { return inclination < 90 ? "pro" : "retro"; };
  return std::string(g.ViewCosPolar >= 0 ? "anticlockwise " : "clockwise ") + sense(g.Inclination_deg[1]) + "/" +
         sense(g.Inclination_deg[2]);
}

}  // namespace kd::batch
