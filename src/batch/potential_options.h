// The options of extended galaxies and friction: --potential (both
// galaxies), --potential1, --potential2 as PROFILE[:KEY=VALUE,...],
// --friction and --coulomb-log. Parsed from any text; every fault is a
// usage Failure naming the option, the value and what is allowed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/parameters.h"
#include "engine/potential_step.h"

namespace kd::batch {

struct PotentialTexts {
  std::string Both, Galaxy1, Galaxy2;  // empty: not given
  bool Friction = false;
  std::string CoulombLogarithm;  // empty: the default
};

// One galaxy's profile from "point", "plummer:a=KPC", "hernquist:a=KPC" or
// "logarithmic:core=KPC,cut=KPC[,v=KM/S]". A given v is kept in Speed_kms.
struct ProfileChoice {
  Profile Shape;
  std::optional<double> Speed_kms;
};
ProfileChoice ParseProfile(std::string_view option, std::string_view text);

// None when both galaxies are point masses without friction (the menus'
// step). A logarithmic halo with a given v gets the mass that v and its cut
// imply, in `set`.
std::optional<GalaxyPotentials> MakePotentials(const PotentialTexts& texts, SimulationParameters& set);

// The options again as arguments (defaults left out).
std::vector<std::string> PotentialArguments(const PotentialTexts& texts);

}  // namespace kd::batch
