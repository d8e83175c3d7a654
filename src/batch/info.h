// info: a parameter file's values in physical units and its two-body orbit.
#pragma once

#include <optional>
#include <string>

#include "batch/sim_file.h"
#include "engine/orbit.h"
#include "engine/potential_step.h"

namespace kd::batch {

// The model's units in physical ones. Length and velocity are the model's
// (1 kpc, 857.8 km/s, so one time unit is 1.14 million years); the mass unit
// is the one that G = 2 then implies with Newton's constant in these units.
// (The menus label masses in units of 10^11 solar masses, as they always
// have; that label and these units differ, and the companion uses these.)
constexpr double NewtonKpcKms2PerSun = 4.30091e-6;  // G in kpc (km/s)^2 / MSun
constexpr double KpcPerLengthUnit = 1.0;
constexpr double KmsPerVelocityUnit = 857.8;
constexpr double SunsPerMassUnit =
    OrbitGravity * KpcPerLengthUnit * KmsPerVelocityUnit * KmsPerVelocityUnit / NewtonKpcKms2PerSun;  // 3.422e11
constexpr double KilogramsPerSun = 1.98847e30;
constexpr double JoulesPerEnergyUnit =
    SunsPerMassUnit * KilogramsPerSun * KmsPerVelocityUnit * KmsPerVelocityUnit * 1e6;

// With potentials, each galaxy's profile as they give it; none: point masses.
std::string DescribeFile(const SimFile& file, const std::optional<GalaxyPotentials>& potentials = std::nullopt);

// Four significant digits, for values shown to a reader ("-0" shown as 0).
std::string ShortNumber(double value);
// Six, for the physical values that a reader may put into another code.
std::string PhysicalNumber(double value);

}  // namespace kd::batch
