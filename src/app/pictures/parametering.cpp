// The parametering series: one timed run per value of the varied parameter,
// each saving its last picture, and the timed run itself.
#include "app/pictures/parametering.h"

#include "app/pictures/sequence.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/system.h"
#include "app/flags.h"
#include "engine/construction.h"
#include "engine/parameters.h"
#include "app/run/run_control.h"
#include "ui/screen.h"

namespace kd {

float ParameteringValues[10] = {};
float EnteredValues[10] = {};
uint8_t ParameteringGalaxy = 1;
bool SeriesDefined = false;
int16_t SeriesRun = 1;
ClockTime RunStartTime = {}, RunEndTime = {};

namespace {

constexpr int RunFrameDelayMs = 900;  // before the steps and after them

ClockTime ReadClock() {
  const TimeOfDay now = GetTime();
  return {static_cast<int16_t>(now.Hour), static_cast<int16_t>(now.Minute), static_cast<int16_t>(now.Second),
          static_cast<int16_t>(now.Hundredths)};
}

}  // namespace

void TimedRun() {
  int driver = 0, mode = 0;
  DetectGraph(driver, mode);
  InitGraph(driver, mode, "");
  Delay(RunFrameDelayMs);
  RunStartTime = ReadClock();
  IntegrateRun();
  RunEndTime = ReadClock();
  if (Parameters.DoParametering && !Run.StopRequested)
    SaveNumberedPicture(Parameters.ParameteringFilename, SeriesRun, 1);
  Delay(RunFrameDelayMs);
  if (Run.StepCounter == Run.NumberOfSteps) Run.RunCompleted = true;
  WaitButtonRelease();
  CloseGraph();
}

void RunParameteringSeries() {
  Run.PicturesSavedOk = true;
  SeriesRun = 1;
  do {
    ClearWorkArea();
    WriteAt(29, 12, "Galaxies will be create");
    PrepareRun();
    // Only the working copy: the parameter set keeps the first value.
    WorkingValue(Run, Parameters.ParameteringIndex) = ParameteringValues[SeriesRun];
    BuildGalaxies();
    HidePointer();
    TextScreenActive = false;
    TimedRun();
    TextScreenActive = true;
    ShowPointer();
    DrawMainFrame();
    ++SeriesRun;
  } while (SeriesRun <= Parameters.ParameteringCount && !Run.StopRequested);

  Parameters.DoParametering = false;  // a series runs once per request
  if (SeriesRun <= Parameters.ParameteringCount) Run.PicturesSavedOk = false;
  if (!Run.PicturesSavedOk) {
    FlushKeyboard();
    WriteAt(23, 12, "Pictures saved not successfully!");
    WaitAndSwallowInput();
    DrawMainFrame();
  }
}

}  // namespace kd
