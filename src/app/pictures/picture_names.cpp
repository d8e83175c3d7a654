// The names of picture files and the steps at which sequence pictures fall due.
#include <cmath>
#include <string>

#include "app/pictures/sequence.h"

namespace kd {
namespace {

std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

constexpr std::size_t LongestNumberedStem = 12;  // prefix and number, before ".PCX"

}  // namespace

std::string SinglePictureName(int day, int hour, int minute, int second) {
  return TwoDigits(day) + TwoDigits(hour) + TwoDigits(minute) + TwoDigits(second) + ".PCX";
}

std::string NumberedPictureName(const std::string& prefix, int number, int digits) {
  std::string padding;
  if (digits == 3) padding = number < 10 ? "00" : number < 100 ? "0" : "";
  std::string stem = prefix + padding + std::to_string(number);
  if (stem.size() > LongestNumberedStem) stem.resize(LongestNumberedStem);
  return stem + ".PCX";
}

int SequencePictureStep(int k, int n, int numberOfSteps) {
  // A sequence of one picture (or of none, as the 0 ... 0 range allows) has
  // only picture 1, after the first step; the even spacing below would divide
  // by zero for n = 1.
  if (n <= 1) return k == 1 ? 1 : 0;
  if (k < 1 || k > n) return 0;
  const long double fraction = static_cast<long double>(k - 1) / (n - 1);
  return static_cast<int>(std::nearbyint(fraction * (numberOfSteps - 1) + 0.51L));
}

}  // namespace kd
