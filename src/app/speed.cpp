/*
 * Moves the session's performance index by a factor of 1.25 within fixed limits, then passes the
 * pacing state to the platform and refreshes what the window shows.
 */
#include "app/speed.h"

#include <algorithm>
#include <cmath>

#include "app/session.h"
#include "app/window_status.h"

namespace kd {

namespace {

constexpr double SpeedFactor = 1.25;
constexpr long LowestIndex = 1, HighestIndex = 32767;

int16_t Limited(long index) { return static_cast<int16_t>(std::clamp(index, LowestIndex, HighestIndex)); }

}  // namespace

// The one-step minimum matters at the low end: 1 * 1.25 rounds back to 1, so the factor alone
// would never leave it.
int16_t FasterIndex(int16_t index) { return Limited(std::max<long>(index + 1L, std::lround(index * SpeedFactor))); }

int16_t SlowerIndex(int16_t index) { return Limited(std::min<long>(index - 1L, std::lround(index / SpeedFactor))); }

void ChangeSpeed(SpeedKey key) {
  switch (key) {
    case SpeedKey::Slower:
    case SpeedKey::Faster:
      session.PerformanceIndex =
          key == SpeedKey::Faster ? FasterIndex(session.PerformanceIndex) : SlowerIndex(session.PerformanceIndex);
      session.Unpaced = false;
      break;
    case SpeedKey::ToggleUnpaced: session.Unpaced = !session.Unpaced; break;
  }
  SetMachinePaced(!session.Unpaced);
  ShowSpeedChange();
}

}  // namespace kd
