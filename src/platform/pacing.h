// The timing that the window, the page and the quiet (headless) backend
// share: the blink of the text cursor and of blinking characters, and the
// pace of a run on the emulated machine's clock.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace kd {

// The cursor and characters with attribute bit 7 blink at about 1.9 Hz:
// "on" for a half period from the clock's start, then off, and so on.
inline constexpr int64_t BlinkHalfPeriodMs = 267;
constexpr bool BlinkPhaseOn(int64_t clockMs) { return clockMs / BlinkHalfPeriodMs % 2 == 0; }
constexpr int64_t NextBlinkEdgeMs(int64_t clockMs) { return (clockMs / BlinkHalfPeriodMs + 1) * BlinkHalfPeriodMs; }

inline constexpr int FramesPerSecond = 60;

// A run's pace: when the emulated machine's work so far is done, on the
// host's clock of Tick units (TicksPerMs to a millisecond). Each charge adds
// the machine's time of the work just done; the run works ahead until the
// machine's clock passes the next frame, then sleeps to that frame, so that
// each frame shows what the machine has drawn by its time and the process
// wakes about once a frame.
template <typename Tick, int64_t TicksPerMs>
class MachinePace {
 public:
  static constexpr Tick Frame = static_cast<Tick>(1000 * TicksPerMs) / FramesPerSecond;
  // A run that falls further behind than this (the host cannot keep up, or
  // was busy elsewhere) goes on from there instead of racing to catch up.
  static constexpr Tick MostBehind = static_cast<Tick>(250 * TicksPerMs);

  // The machine's work begins, or (as fast as the host can) catches up, now.
  void Restart(Tick now) { done_ = now; }
  // Time that is no work of the machine (the program's own delay).
  void Pause(Tick length) { done_ += length; }
  // The work just done takes `seconds` on the machine.
  void Charge(Tick now, double seconds) {
    const double ticks = seconds * (1000.0 * TicksPerMs);
    Tick work;
    if constexpr (std::is_integral_v<Tick>) work = static_cast<Tick>(std::llround(ticks));
    else work = ticks;
    done_ = std::max(done_, now - MostBehind) + work;
  }
  // Until when the run sleeps (then looks again), or nothing when it goes on
  // now: with toTheEnd until the machine's work is done; otherwise while it
  // is more than a frame ahead, or when a wanted frame (due at frameDue)
  // falls before the end of its work.
  std::optional<Tick> WakeAt(Tick now, bool toTheEnd, bool frameWanted, Tick frameDue) const {
    if (done_ <= now) return std::nullopt;
    if (!toTheEnd && done_ - now <= Frame && (!frameWanted || done_ < frameDue)) return std::nullopt;
    Tick wake = std::min(done_, now + Frame);
    if (frameWanted) wake = std::min(wake, frameDue);
    return wake;
  }

 private:
  Tick done_{};
};

}  // namespace kd
