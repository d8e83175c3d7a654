/*
 * Turns the session's phase, file name and pace into short texts and hands them to the window.
 * FormatStatus and FormatSpeed do the wording for both the functions that return a text and those
 * that show one. Lasting states go through SetWindowStatus, passing messages through
 * ShowWindowNotice.
 */
#include "app/window_status.h"

#include <cmath>
#include <cstdio>

#include "app/session.h"
#include "platform/system.h"

namespace kd {

namespace {

// "speed 125%", or "max" while the host sets the pace.
void FormatSpeed(char (&text)[24]) {
  // The index counts tenths of a percent: 1250 gives "speed 125%", and 1004 is rounded to 100%.
  if (session.Unpaced) std::snprintf(text, sizeof text, "max");
  else std::snprintf(text, sizeof text, "speed %ld%%", std::lround(session.PerformanceIndex / 10.0));
}

// Written into fixed buffers: a run updates it every step without allocating.
template <size_t N>
void FormatStatus(char (&text)[N]) {
  // Points into the session's string, so it holds only while that name is unchanged.
  const char* file = session.LoadedFileName.c_str();
  const char* separator = session.LoadedFileName.empty() ? "" : " - ";
  const RunState& run = session.Sim.Run;
  char phase[48] = "";
  switch (session.Phase) {
    // Returns early because without a run there is neither progress nor speed to tell.
    case RunPhase::None: std::snprintf(text, N, "Kosmodyn%s%s", separator, file); return;
    case RunPhase::Running:
      std::snprintf(phase, sizeof phase, "step %d of %d", run.StepCounter, static_cast<int>(run.NumberOfSteps));
      break;
    case RunPhase::Paused: std::snprintf(phase, sizeof phase, "paused"); break;
    case RunPhase::Finished: std::snprintf(phase, sizeof phase, "finished: press a key"); break;
  }
  char speed[24];
  FormatSpeed(speed);
  // A text longer than the buffer is cut at its end, so a very long file name costs the speed
  // first and then the phase.
  std::snprintf(text, N, "Kosmodyn%s%s - %s - %s", separator, file, phase, speed);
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
  char speed[24];
  FormatSpeed(speed);
  return speed;
}

void ShowSpeedChange() {
  if (session.Phase == RunPhase::None) ShowWindowNotice(SpeedText());
  else ShowProgramStatus();
}

void ShowRejectedFile(const std::string& name) { SetWindowStatus("Kosmodyn - " + name + " is not a parameter set"); }

void ShowSavedPicture(const std::string& name) { ShowWindowNotice("saved " + name); }

}  // namespace kd
