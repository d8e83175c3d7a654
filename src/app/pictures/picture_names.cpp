// The names of picture files.
#include <string>

#include "app/pictures/sequence.h"

namespace kd {
namespace {

// Pads to at least two digits: 7 becomes "07", 12 stays "12".
std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

constexpr std::size_t LongestNumberedStem = 12;  // prefix and number, before ".PCX"

}  // namespace

// Day 5 at 09:07:03 gives 05090703.PCX.
std::string SinglePictureName(int day, int hour, int minute, int second) {
  return TwoDigits(day) + TwoDigits(hour) + TwoDigits(minute) + TwoDigits(second) + ".PCX";
}

// Only digits == 3 pads with zeros: prefix "AB" and number 7 give AB007.PCX, or AB7.PCX for
// another digits value.
std::string NumberedPictureName(const std::string& prefix, int number, int digits) {
  std::string padding;
  if (digits == 3) padding = number < 10 ? "00" : number < 100 ? "0" : "";
  std::string stem = prefix + padding + std::to_string(number);
  if (stem.size() > LongestNumberedStem) stem.resize(LongestNumberedStem);
  return stem + ".PCX";
}

}  // namespace kd
