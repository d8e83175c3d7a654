// The limits of the menus' dialogs for the values a run takes from the
// command line: a value the menus would not let a user type is refused
// before the run, not run into an empty or one-step picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/parameters.h"

namespace kd::batch {

struct MenusRange {
  float Minimum = 0, Maximum = 0;  // as the dialogs hold them
};

// The range the menus allow for a parameter of this set (the ring counts
// depend on the galaxy's other values); none for the names the menus never
// range-test (step, zoom) and for the word choices.
std::optional<MenusRange> MenusRangeOf(const SimulationParameters& set, std::string_view name);

// Throws a usage Failure "OPTION: NAME is VALUE, beyond the menus' A..B"
// when the set's value of `name` lies outside its range.
void CheckMenusRange(const SimulationParameters& set, float zoom, std::string_view name, const std::string& option);

// A number for a message: the shortest form that reads back to it.
std::string RangeNumber(float value);

}  // namespace kd::batch
