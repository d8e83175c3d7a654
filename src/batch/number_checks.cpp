/*
 * Turns typed text into numbers or a one-line complaint. The whole text has to be a number, so
 * "12x" is refused, not read as 12.
 */
#include "batch/number_checks.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/parameter_names.h"

namespace kd::batch {

std::optional<uint64_t> WholeNumberIn(std::string_view text, uint64_t minimum, uint64_t maximum) {
  // Refuses "+5", "-1" and " 5" before conversion.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  uint64_t value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // More digits than 64 bits hold give an error status, so an overflow counts as out of range.
  if (status != std::errc{} || end != text.data() + text.size() || value < minimum || value > maximum)
    return std::nullopt;
  return value;
}

CLI::Validator WholeNumberCheck(uint64_t minimum, uint64_t maximum) {
  const std::string range = std::to_string(minimum) + ".." + std::to_string(maximum);
  // CLI11 takes an empty string as a pass and other text as the error message.
  return CLI::Validator(
      [=](std::string& text) {
        return WholeNumberIn(text, minimum, maximum) ? std::string()
                                                     : QuotedText(text, '\'') + " is not a whole number in " + range;
      },
      "", "WholeNumber");
}

CLI::Validator PositiveRealCheck() {
  return CLI::Validator(
      [](std::string& text) {
        double value = 0;
        const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars also reads "inf" and "nan", hence isfinite.
        const bool good = !text.empty() && status == std::errc{} && end == text.data() + text.size() &&
                          std::isfinite(value) && value > 0;
        return good ? std::string() : QuotedText(text, '\'') + " is not a number above 0";
      },
      "", "PositiveReal");
}

}  // namespace kd::batch
