/*
 * Times one fixed simulation and turns its length into the performance index, which is kept in the
 * session and saved with the configuration. After the user agrees, the standard parameters replace
 * those in the session, the run is built and timed, and the session's start and end times give the
 * seconds from which the index follows. The order matters: parameters before building, building
 * before running, and the index only after a run that was not stopped.
 */
#include "app/calibration.h"

#include <cmath>
#include <string>

#include "app/pictures/parametering.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "platform/system.h"
#include "app/screens/config.h"
#include "app/run/run_control.h"
#include "app/session.h"
#include "engine/construction.h"
#include "engine/parameters.h"
#include "ui/dialogs.h"
#include "app/commands.h"
#include "ui/screen.h"

namespace kd {

namespace {

// A run of this length gives index 1000, shown as 100.0%. It belongs to the workload in
// WriteStandardParameters; changing the steps or particles there shifts what every index means.
constexpr double ReferenceSeconds = 118.64;
constexpr double ShortestSeconds = 0.1;
// Keeps the index above 0, since durations are divided by it: just under 120000 s gives 0.99,
// which rounds to 1.
constexpr double LongestSeconds = 120000;
constexpr int16_t FallbackIndex = 1000;

double Hours(const ClockTime& t) { return t.Hour + t.Minute / 60.0L + t.Second / 3600.0L + t.Hundredths / 360000.0L; }

void SetGalaxy(GalaxyParameters& g, float mass, float vx, float vy, float px, float angleX, uint8_t color,
               int16_t rings, int16_t innerRing) {
  g.Mass = mass;
  g.VelocityX = vx;
  g.VelocityY = vy;
  g.VelocityZ = 0;
  g.PositionX = px;
  g.PositionY = 0;
  g.PositionZ = 0;
  g.OuterRadius = 12;
  g.AngleX = angleX;
  g.AngleY = 0;
  g.AngleZ = 0;
  g.Color = color;
  g.NumberOfRings = rings;
  g.ParticlesInnerRing = innerRing;
  g.ParticlesRandom = 116;
}

void WriteExplanation() {
  static const char* const Lines[] = {
      "ADJUST - TO GET RIGHT DISPLAY OF SIMULATIONS DURATION",
      "",
      "",
      "To get a right display of simulations duration on screen,",
      "an automatic simulation will be carried out to",
      "determine its duration.",
      "Depending on computer utilized, the result is a duration",
      "of simulation from 20 seconds up to 5 hours.",
      "",
      "A calculated time factor will be saved and each time you",
      "start Kosmodyn then, it will be loaded automatically.",
      "",
      "This simulation shouldn't be interrupted by any action ",
      "of the user.",
  };
  SetWindow(12, 6, 78, 25);
  for (const char* line : Lines) {
    WriteText(line);
    WriteLineEnd();
  }
  SetWindow(1, 1, TextColumns, TextRows);
}

}  // namespace

void WriteStandardParameters() {
  // The second galaxy mirrors the first in position, velocity and tilt; with equal masses the pair
  // has no net momentum and is centred on the origin.
  SetGalaxy(session.Parameters.Galaxy[1], 0.293655f, 0.0263772f, 0.0606314f, -22.5474f, -120, 13, 4, 10);
  SetGalaxy(session.Parameters.Galaxy[2], 0.293655f, -0.0263772f, -0.0606314f, 22.5474f, 120, 14, 6, 8);
  session.Parameters.EpsilonParticle = 0.1f;
  session.Parameters.EpsilonGalaxy = 0.01f;
  session.Parameters.Step = 0.1f;
  session.Parameters.NumberOfSteps = 5000;
  session.Parameters.AngleOfRotation = 5;
  session.Parameters.ShownPlane = Plane::XY;
  session.Parameters.DisplayOfParticles = DisplayMode::Points;
  session.Parameters.Distribution = DistributionKind::Random;
  session.Parameters.DistanceOfObserver = ObserverDistance::Great;
  session.Parameters.NumberOfPictures = 3;
}

// Only times of day are compared, so a run from 23:59 to 00:01 gives -86280 s, which
// PerformanceIndexFor answers with the fallback.
double ElapsedRunSeconds() { return (Hours(session.RunEndTime) - Hours(session.RunStartTime)) * 3600; }

int16_t PerformanceIndexFor(double seconds) {
  // Written as a negated range so that NaN also takes the fallback.
  if (!(seconds > ShortestSeconds && seconds < LongestSeconds)) return FallbackIndex;
  // Half the reference time doubles the index: 59.32 s gives 2000.
  const long double index = std::nearbyint(1000.0L / seconds * ReferenceSeconds);
  // A run shorter than about 3.62 s would give more than a 16-bit index can hold.
  return index > 32767 ? int16_t{32767} : static_cast<int16_t>(index);
}

void AdjustPerformanceIndex() {
  SetHelpTopic(HelpTopic::Adjust);
  ClearWorkArea();
  HidePointer();
  WriteExplanation();
  GotoXY(26, 21);
  WriteText("Continue by simulating now?");

  ShowPointer();
  uint8_t answer = 0;
  RunChoice("   yes    ", "    no    ", answer);
  SetTextAttr(Kit().Colors.NormalAttr);
  if (Kit().CancelFlag || answer != 1) return;

  // WriteStandardParameters does not touch these two switches, so they are turned off here.
  session.Parameters.GenerateSequence = false;
  session.Parameters.DoParametering = false;
  SetTextCursor(true);
  WriteStandardParameters();
  PrepareAndBuildRun("Galaxies will be created");
  RunOnGraphicsScreen(TimedRun);
  DrawMainFrame();
  SetTextCursor(false);

  // A stopped run timed only part of the work, so the old index stays. The standard parameters
  // remain in the session.
  if (session.Sim.Run.StopRequested) {
    DrawMainFrame();
    ShowPointer();  // the pointer was hidden for the run; the menu needs it back
    return;
  }

  session.PerformanceIndex = PerformanceIndexFor(ElapsedRunSeconds());

  SetWindow(1, 1, TextColumns, TextRows);
  WriteAt(5, 24, "Please wait...");
  GotoXY(29, 11);
  WriteText("Performance index: ");
  WriteReal(session.PerformanceIndex / 10.0, 0, 1);
  WriteText("%");

  // If saving fails, the new index still holds for this session.
  if (!SaveConfiguration()) {
    GotoXY(3, 24);
    WriteText(std::string(48, ' '));
    SetTextCursor(true);
    WriteAt(3, 24, "Error while writing KOSMODYN.KNF!");
    ShowPointer();
  } else {
    SetTextCursor(true);
    ShowPointer();
    WriteAt(5, 24, "Performance index saved successfully");
  }
  WaitForInput();
  FlushKeyboard();
  DrawMainFrame();
}

}  // namespace kd
