// The run-time library's uniform generator: PCG32 (O'Neill), small, fast and
// repeatable from a seed.
#include "platform/platform_state.h"
#include "platform/system.h"

namespace kd {

namespace {

constexpr uint64_t Multiplier = 6364136223846793005ULL;
constexpr uint64_t Increment = 1442695040888963407ULL;
uint64_t& generatorState = Platform.RandomState;

uint32_t Next32() {
  const uint64_t old = generatorState;
  generatorState = old * Multiplier + Increment;
  const uint32_t shifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
  const uint32_t rotation = static_cast<uint32_t>(old >> 59);
  return (shifted >> rotation) | (shifted << ((32 - rotation) & 31));
}

}  // namespace

void Randomize(uint32_t seed) {
  generatorState = 0;
  Next32();
  generatorState += seed;
  Next32();
}

void RandomizeFromClock() {
  // The time of day in hundredths, as the PC's generator was seeded.
  const TimeOfDay now = GetTime();
  Randomize(static_cast<uint32_t>(((now.Hour * 60 + now.Minute) * 60 + now.Second) * 100 + now.Hundredths));
}

double RandomReal() { return Next32() / 4294967296.0; }

}  // namespace kd
