/*
 * Turns a run's diagnosis into text. CheckFields builds pairs of name and value, and
 * DiagnosisFields puts the orbit's figures in front of them. CheckNames and DiagnosisCsv take
 * their columns from these lists, so names and values stay in step. DiagnosisLine formats the
 * numbers separately for a reader, with fewer digits for the changes and percentages.
 */
#include "batch/diagnostics.h"

#include <cstdio>

namespace kd::batch {

namespace {

std::string Formatted(const char* format, double value) {
  char text[64];
  // Adding 0.0 turns negative zero into positive zero, which prints without a minus sign.
  std::snprintf(text, sizeof text, format, value + 0.0);
  return text;
}

// The 100.0 makes this a division of doubles: 1 of 3 gives 33.33, not 0. An empty galaxy gives 0
// instead of a division by zero.
double Percent(int part, int total) { return total > 0 ? 100.0 * part / total : 0.0; }

}  // namespace

std::vector<Field> CheckFields(const RunDiagnosis& d) {
  std::vector<Field> fields = {{"energy_change", Formatted("%.3e", d.EnergyChange)},
                               {"angular_momentum_change", Formatted("%.3e", d.AngularMomentumChange)},
                               {"centre_drift_kpc", Formatted("%.3e", d.CentreDrift_kpc)}};
  // Galaxies count from 1, in the array as in the column names.
  for (int g = 1; g <= 2; ++g) {
    const GalaxyFates& f = d.Fates.Galaxy[g];
    const std::string n = std::to_string(g);
    fields.push_back({"kept" + n + "_pct", Formatted("%.2f", Percent(f.Kept, f.Total()))});
    fields.push_back({"captured" + n + "_pct", Formatted("%.2f", Percent(f.Captured, f.Total()))});
    fields.push_back({"free" + n + "_pct", Formatted("%.2f", Percent(f.Free, f.Total()))});
  }
  return fields;
}

std::vector<std::string> CheckNames() {
  std::vector<std::string> names;
  // A default diagnosis will do, as the names and their order do not depend on the values.
  for (const Field& field : CheckFields(RunDiagnosis{})) names.push_back(field.first);
  return names;
}

// The time is the step number times the length of a step: step 250 at 1.2 million years gives
// 300.0.
std::vector<Field> DiagnosisFields(const RunDiagnosis& d, double millionYearsPerStep) {
  std::vector<Field> fields = {{"pericentre_kpc", Formatted("%.3f", d.Pericentre_kpc)},
                               {"pericentre_myr", Formatted("%.1f", millionYearsPerStep * d.PericentreStep)},
                               {"pericentre_step", std::to_string(d.PericentreStep)},
                               {"final_separation_kpc", Formatted("%.3f", d.FinalSeparation_kpc)}};
  // The temporary list lives until the loop ends, so its strings can be moved out.
  for (Field& field : CheckFields(d)) fields.push_back(std::move(field));
  return fields;
}

std::string DiagnosisCsv(const RunDiagnosis& d, double millionYearsPerStep) {
  std::string header, row;
  for (const Field& field : DiagnosisFields(d, millionYearsPerStep)) {
    // An empty string marks the first column, which takes no comma. Nothing is quoted, so a field
    // added to the lists must not contain a comma.
    header += (header.empty() ? "" : ",") + field.first;
    row += (row.empty() ? "" : ",") + field.second;
  }
  return header + "\n" + row + "\n";
}

std::string DiagnosisLine(const RunDiagnosis& d, double millionYearsPerStep) {
  std::string line = "orbit: energy change " + Formatted("%.2e", d.EnergyChange) + ", angular momentum change " +
                     Formatted("%.2e", d.AngularMomentumChange) + ", centre of mass drift " +
                     Formatted("%.2e", d.CentreDrift_kpc) + " kpc; pericentre " + Formatted("%.3f", d.Pericentre_kpc) +
                     " kpc at " + Formatted("%.1f", millionYearsPerStep * d.PericentreStep) + " million years (step " +
                     std::to_string(d.PericentreStep) + "), final separation " +
                     Formatted("%.3f", d.FinalSeparation_kpc) + " kpc";
  for (int g = 1; g <= 2; ++g) {
    const GalaxyFates& f = d.Fates.Galaxy[g];
    line += "; galaxy " + std::to_string(g) + " kept " + Formatted("%.1f", Percent(f.Kept, f.Total())) +
            "%, captured " + Formatted("%.1f", Percent(f.Captured, f.Total())) + "%, free " +
            Formatted("%.1f", Percent(f.Free, f.Total())) + "%";
  }
  return line;
}

}  // namespace kd::batch
