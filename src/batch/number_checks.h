// Checks of whole numbers and reals on the command line, with messages that
// give the range as a user types it ("--every: '0' is not a whole number
// in 1..2147483647") instead of the limits of the number's type.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <CLI/CLI.hpp>

namespace kd::batch {

// Whole decimal digits, no sign, no blanks, within minimum..maximum.
std::optional<uint64_t> WholeNumberIn(std::string_view text, uint64_t minimum, uint64_t maximum);

// The same as a check of an option (by default within an int).
CLI::Validator WholeNumberCheck(uint64_t minimum, uint64_t maximum = INT32_MAX);
// A finite decimal number above 0.
CLI::Validator PositiveRealCheck();

}  // namespace kd::batch
