// info: a parameter file's values in physical units and its two-body orbit.
#pragma once

#include <optional>
#include <string>

#include "batch/sim_file.h"
#include "engine/potential_step.h"

namespace kd::batch {

// The units of the model in physical ones, as the program's help gives them.
constexpr double SunsPerMassUnit = 3.746e11;
constexpr double KmsPerVelocityUnit = 857.8;
constexpr double JoulesPerEnergyUnit = SunsPerMassUnit * 1.98847e30 * KmsPerVelocityUnit * KmsPerVelocityUnit * 1e6;

// With potentials, each galaxy's profile as they give it; none: point masses.
std::string DescribeFile(const SimFile& file, const std::optional<GalaxyPotentials>& potentials = std::nullopt);

// Four significant digits, for values shown to a reader ("-0" shown as 0).
std::string ShortNumber(double value);

}  // namespace kd::batch
