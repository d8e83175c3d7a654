#include "batch/fit/fit_score.h"

#include <cmath>

#include "engine/stepping.h"

namespace kd::batch {

FitContext MakeFitContext(const FitTarget& target, const FitSettings& settings) {
  FitContext c;
  c.Settings = settings;
  c.Width_px = target.Picture.Width, c.Height_px = target.Picture.Height;
  c.Centre1 = target.Centre1, c.Centre2 = target.Centre2;
  c.Factor = ReductionFactor(c.Width_px, c.Height_px, settings.GridSide);
  c.Target = ReduceByBlocks(target.Light.data(), c.Width_px, c.Height_px, c.Factor);
  if (!target.Ignored.empty()) c.IgnoredCells = ReduceMask(target.Ignored, c.Width_px, c.Height_px, c.Factor);
  PrepareLight(c.Target, c.IgnoredCells);
  return c;
}

std::optional<ModelPlan> PlanCandidate(const FitContext& c, EncounterGuess& guess) {
  std::string error;
  std::optional<ModelPlan> plan = PlanModel(guess, c.Settings.Model, error);
  if (!plan || !c.Settings.Scale_kpcPerPx) return plan;
  const double sky_kpc =
      std::hypot(c.Centre2.Column - c.Centre1.Column, c.Centre2.Row - c.Centre1.Row) * *c.Settings.Scale_kpcPerPx;
  const int step = StepOfSkySeparation(*plan, c.Settings.Model, guess, c.Settings.Ranges, sky_kpc);
  plan->Parameters.NumberOfSteps = static_cast<int16_t>(step);
  guess.TimeSincePericentre_myr = TimeSincePericentre_myr(*plan, step);
  return plan;
}

Candidate Evaluate(const FitContext& c, const double unit[FitDimensions], const std::atomic<bool>* stop) {
  Candidate result;
  for (int i = 0; i < FitDimensions; ++i) result.Unit[i] = unit[i];
  EncounterGuess guess = GuessOf(unit, c.Settings.Ranges);
  std::optional<ModelPlan> plan = PlanCandidate(c, guess);
  if (!plan) return result;
  double resolved[FitDimensions];
  UnitOf(guess, c.Settings.Ranges, resolved);
  result.Unit[3] = resolved[3];
  const std::unique_ptr<Simulation> sim = StartModel(*plan, c.Settings.Model);
  for (int step = 0; step < plan->Parameters.NumberOfSteps; ++step) {
    if (stop && (step & 63) == 0 && stop->load(std::memory_order_relaxed)) return result;
    Step(*sim, c.Settings.Model.Method);
  }
  const std::optional<SkyView> view = ModelView(*sim, guess, c.Centre1, c.Centre2);
  if (!view) return result;
  LightMap model{c.Target.Width, c.Target.Height, {}};
  CountOnCells(*sim, *view, c.Factor, model.Width, model.Height, model.Value);
  PrepareLight(model, c.IgnoredCells);
  result.Similarity = LightSimilarity(c.Target, model, c.IgnoredCells);
  result.Scale_kpcPerPx = 1 / view->PixelsPerKpc;
  result.Velocity_kms = LineOfSightVelocity_kms(*sim, *view);
  double value = result.Similarity;
  if (c.Settings.Scale_kpcPerPx) {
    const double miss = std::log(result.Scale_kpcPerPx / *c.Settings.Scale_kpcPerPx) / ScaleTolerance;
    value -= ScalePenalty * miss * miss;
  }
  if (c.Settings.VelocityDifference_kms) {
    const double miss = (result.Velocity_kms - *c.Settings.VelocityDifference_kms) / VelocityTolerance_kms;
    value -= VelocityPenalty * miss * miss;
  }
  result.Value = std::isfinite(value) ? value : WorstValue;
  return result;
}

std::string FamilyOf(const EncounterGuess& g) {
  const auto sense = [](double inclination) { return inclination < 90 ? "pro" : "retro"; };
  return std::string(g.ViewCosPolar >= 0 ? "anticlockwise " : "clockwise ") + sense(g.Inclination_deg[1]) + "/" +
         sense(g.Inclination_deg[2]);
}

}  // namespace kd::batch
