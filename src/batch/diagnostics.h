// A run's diagnosis (engine/run_diagnostics.h) as the companion shows it:
// one line for a reader after render, the CSV of --diagnostics, and the
// columns that survey.csv adds at its end.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/run_diagnostics.h"

namespace kd::batch {

using Field = std::pair<std::string, std::string>;  // column name, value as text

// The conservation checks and the fates, in percent of each galaxy:
// energy_change, angular_momentum_change, centre_drift_kpc, kept1_pct,
// captured1_pct, free1_pct, kept2_pct, captured2_pct, free2_pct.
std::vector<Field> CheckFields(const RunDiagnosis& d);
std::vector<std::string> CheckNames();
// The pericentre's distance, time and step, the final separation, then the checks.
std::vector<Field> DiagnosisFields(const RunDiagnosis& d, double millionYearsPerStep);
std::string DiagnosisCsv(const RunDiagnosis& d, double millionYearsPerStep);   // header and one row
std::string DiagnosisLine(const RunDiagnosis& d, double millionYearsPerStep);  // no line end

}  // namespace kd::batch
