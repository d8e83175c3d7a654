// The parametering series: one timed run per value of the varied parameter,
// each saving its last picture, and the timed run itself.
#include "app/pictures/parametering.h"

#include "app/pictures/sequence.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/system.h"
#include "app/session.h"
#include "engine/construction.h"
#include "engine/parameters.h"
#include "app/run/run_control.h"
#include "ui/screen.h"

namespace kd {

namespace {

ClockTime ReadClock() {
  const TimeOfDay now = GetTime();
  return {static_cast<int16_t>(now.Hour), static_cast<int16_t>(now.Minute), static_cast<int16_t>(now.Second),
          static_cast<int16_t>(now.Hundredths)};
}

}  // namespace

void TimedRun() {
  OpenRunScreen();
  session.RunStartTime = ReadClock();
  IntegrateRun();
  session.RunEndTime = ReadClock();
  if (session.Parameters.DoParametering && !session.Sim.Run.StopRequested)
    SaveNumberedPicture(session.Parameters.ParameteringFilename, session.SeriesRun, 1);
  FinishRunScreen();
  WaitButtonRelease();
  CloseGraph();
}

void RunParameteringSeries() {
  session.Sim.Run.PicturesSavedOk = true;
  session.SeriesRun = 1;
  do {
    // Only the working copy: the parameter set keeps the first value.
    PrepareAndBuildRun("Galaxies will be create", [](RunState& run) {
      WorkingValue(run, session.Parameters.ParameteringIndex) = session.ParameteringValues[session.SeriesRun];
    });
    RunOnGraphicsScreen(TimedRun);
    ShowPointer();
    DrawMainFrame();
    ++session.SeriesRun;
  } while (session.SeriesRun <= session.Parameters.ParameteringCount && !session.Sim.Run.StopRequested);

  session.Parameters.DoParametering = false;  // a series runs once per request
  if (session.SeriesRun <= session.Parameters.ParameteringCount) session.Sim.Run.PicturesSavedOk = false;
  if (!session.Sim.Run.PicturesSavedOk) {
    FlushKeyboard();
    WriteAt(23, 12, "Pictures saved not successfully!");
    WaitAndSwallowInput();
    DrawMainFrame();
  }
}

}  // namespace kd
