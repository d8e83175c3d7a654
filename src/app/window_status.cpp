#include "app/window_status.h"

#include <cmath>
#include <cstdio>

#include "app/session.h"
#include "platform/system.h"

namespace kd {

namespace {

// Written into a fixed buffer: a run updates it every step without allocating.
template <size_t N>
int FormatStatus(char (&text)[N]) {
  int length = std::snprintf(text, N, "Kosmodyn");
  auto add = [&](const char* format, auto... values) {
    if (length >= 0 && static_cast<size_t>(length) < N)
      length += std::snprintf(text + length, N - static_cast<size_t>(length), format, values...);
  };
  if (!session.LoadedFileName.empty()) add(" - %s", session.LoadedFileName.c_str());
  const RunState& run = session.Sim.Run;
  switch (session.Phase) {
    case RunPhase::None: return length;
    case RunPhase::Running: add(" - step %d of %d", run.StepCounter, static_cast<int>(run.NumberOfSteps)); break;
    case RunPhase::Paused: add(" - paused"); break;
    case RunPhase::Finished: add(" - finished: press a key"); break;
  }
  if (session.Unpaced) add(" - max");
  else add(" - speed %ld%%", std::lround(session.PerformanceIndex / 10.0));
  return length;
}

}  // namespace

std::string ProgramStatusText() {
  char text[160];
  FormatStatus(text);
  return text;
}

void ShowProgramStatus() {
  char text[160];
  FormatStatus(text);
  SetWindowStatus(text);
}

std::string SpeedText() {
  if (session.Unpaced) return "max";
  return "speed " + std::to_string(std::lround(session.PerformanceIndex / 10.0)) + "%";
}

void ShowSpeedChange() {
  if (session.Phase == RunPhase::None) ShowWindowNotice(SpeedText());
  else ShowProgramStatus();
}

void ShowSavedPicture(const std::string& name) { ShowWindowNotice("saved " + name); }

}  // namespace kd
