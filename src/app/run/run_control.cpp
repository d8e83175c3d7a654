// A run from Start to the main frame again: the messages around it, the
// graphics screen, the step loop with its key and mouse handling, the pause.
#include "app/run/run_control.h"

#include <algorithm>
#include <cmath>

#include "app/pictures/parametering.h"
#include "app/pictures/sequence.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "app/flags.h"
#include "engine/construction.h"
#include "engine/parameters.h"
#include "ui/screen.h"
#include "engine/view.h"
#include "engine/run_screen.h"

namespace kd {

namespace {

constexpr int RunFrameDelayMs = 900;  // before the steps and after them

// Particles stepped before they are plotted: small enough that the block is
// still in the cache when it is plotted, large enough for the kernel's blocks.
constexpr int PlotBlock = 256;

bool SingleButtonDown() { return Kit().LastMouseEvent.Buttons == 1 || Kit().LastMouseEvent.Buttons == 2; }

// --- the keys of a run and of the pause --------------------------------------

void EndRunOrPause() { Run.StopRequested = true; }
void PauseAndGoOn() {
  PauseRun();
  Run.StopRequested = false;
}
void ZoomInRunning() { ZoomIn(); }
void ZoomOutRunning() { ZoomOut(); }
void ZoomInPaused() {
  ZoomIn();
  PlotAllParticles();
}
void ZoomOutPaused() {
  ZoomOut();
  PlotAllParticles();
}
template <ShiftDirection D>
void Shift() {
  ShiftView(D);
}
void Centre() { CentreView(); }
void SinglePicture() { SaveSinglePicture(); }

// While running the particles take the turn when they are next plotted, so
// only the axes are drawn; while paused the whole view is drawn again.
template <Axis A, int Sign>
void TurnRunning() {
  Run.StopRequested = false;
  TurnScene(A, static_cast<int16_t>(Sign * View.RotationStep));
  DrawAxes();
}
template <Axis A, int Sign>
void TurnPaused() {
  TurnScene(A, static_cast<int16_t>(Sign * View.RotationStep));
  RedrawView();
}

struct RunKey {
  bool Extended;  // read as 0 and then this scan code
  uint8_t Code;
  void (*WhileRunning)();
  void (*WhilePaused)();
};

constexpr RunKey RunKeys[] = {
    {false, KeyEnter, EndRunOrPause, EndRunOrPause},
    {false, KeyEsc, EndRunOrPause, EndRunOrPause},
    {false, KeySpace, PauseAndGoOn, EndRunOrPause},
    {false, '+', ZoomInRunning, ZoomInPaused},
    {false, '-', ZoomOutRunning, ZoomOutPaused},
    {false, '2', Shift<ShiftDown>, Shift<ShiftDown>},
    {false, '4', Shift<ShiftLeft>, Shift<ShiftLeft>},
    {false, '6', Shift<ShiftRight>, Shift<ShiftRight>},
    {false, '8', Shift<ShiftUp>, Shift<ShiftUp>},
    {false, 'C', Centre, Centre},
    {false, 'c', Centre, Centre},
    {false, 'P', SinglePicture, SinglePicture},
    {false, 'p', SinglePicture, SinglePicture},
    {true, ScanUp, TurnRunning<AxisX, -1>, TurnPaused<AxisX, -1>},
    {true, ScanDown, TurnRunning<AxisX, +1>, TurnPaused<AxisX, +1>},
    {true, ScanLeft, TurnRunning<AxisY, -1>, TurnPaused<AxisY, -1>},
    {true, ScanRight, TurnRunning<AxisY, +1>, TurnPaused<AxisY, +1>},
    {true, ScanPgUp, TurnRunning<AxisZ, +1>, TurnPaused<AxisZ, +1>},
    {true, ScanPgDn, TurnRunning<AxisZ, -1>, TurnPaused<AxisZ, -1>},
};

// Reads one waiting key (both codes of an extended one) and acts on it.
void HandleKey(bool paused) {
  AutoStart = false;
  uint8_t code = ReadKey();
  const bool extended = code == 0;
  if (extended) code = ReadKey();
  for (const RunKey& key : RunKeys)
    if (key.Extended == extended && key.Code == code) {
      (paused ? key.WhilePaused : key.WhileRunning)();
      return;
    }
}

// Steps the particles of one galaxy and plots each block right after its
// update. Plotting in index order within the block keeps each particle's
// erase, store and plot in the order of one-particle-at-a-time plotting, so
// the screen after the step is the same.
void StepGalaxy(int galaxy, StepFunction step, const StepConstants& c) {
  const ParticleSet& p = Particles[galaxy];
  const int count = std::clamp<int>(Run.Galaxy[galaxy].ParticleCount, 0, MaxParticles);
  for (int first = 0; first < count; first += PlotBlock) {
    const int n = std::min(PlotBlock, count - first);
    step(c, p.X + first, p.Y + first, p.Z + first, p.VX + first, p.VY + first, p.VZ + first, n);
    PlotParticles(galaxy, first + 1, n);
  }
}

}  // namespace

std::string ElapsedTimeText(float step, int steps) {
  const long double millionYears = 1.14L * step * steps;
  return std::to_string(static_cast<long long>(std::nearbyint(millionYears)));
}

void StepAndPlot(const RunConstants& k, StepFunction step) {
  // Both galaxies feel the cores where they stood at the start of the step.
  const StepConstants c = MakeStepConstants(k, Run.Galaxy[2], Run.Galaxy[1]);
  StepGalaxy(2, step, c);
  StepGalaxy(1, step, c);
  StepCores(k, Run.Galaxy[2], Run.Galaxy[1]);
}

void CheckMouse() {
  PollMouseEvent();
  if (Kit().LastMouseEvent.Buttons == 1) {
    PauseRun();
    Run.StopRequested = false;
  } else if (Kit().LastMouseEvent.Buttons == 2) {
    Run.StopRequested = true;
  }
}

void PauseRun() {
  do {
    do {
      PollMouseEvent();
    } while (!KeyPressed() && !SingleButtonDown());
    if (KeyPressed()) {
      HandleKey(true);
    } else {
      Run.StopRequested = true;
      WaitButtonRelease();
    }
    FlushKeyboard();
  } while (!Run.StopRequested);
  Run.StopRequested = false;
}

void IntegrateRun() {
  ApplyShownPlane(Run.ShownPlane);
  ResetLastPlotted();
  DrawRunScreen();
  Run.PictureCounter = 1;
  Run.StopRequested = false;
  Run.StepCounter = 0;
  const RunConstants k = MakeRunConstants(Run);
  const StepFunction step = FastParticleStep();
  bool runEnds = false;
  while (!runEnds) {
    StepAndPlot(k, step);
    ++Run.StepCounter;
    if (KeyPressed()) HandleKey(false);
    CheckMouse();
    FlushKeyboard();
    ShowElapsedTime(ElapsedTimeText(Run.Step, Run.StepCounter));
    // At or beyond: a step count below 1 from a parameter file still ends.
    runEnds = Run.StopRequested || Run.StepCounter >= Run.NumberOfSteps;
    if (Run.GenerateSequence) CheckSequencePicture();
  }
}

void RunSimulation() {
  int driver = 0, mode = 0;
  DetectGraph(driver, mode);
  InitGraph(driver, mode, "");
  Delay(RunFrameDelayMs);
  IntegrateRun();
  Delay(RunFrameDelayMs);
  if (Run.StepCounter == Run.NumberOfSteps) Run.RunCompleted = true;
  if (AutoStart) QuitRequested = true;  // a command-line run ends the program
  if (!Run.StopRequested && !AutoStart) PauseRun();
  CloseGraph();
}

void StartSingleRun() {
  ClearWorkArea();
  WriteAt(29, 12, "Galaxies will be create");
  PrepareRun();
  BuildGalaxies();
  Run.PicturesSavedOk = true;
  HidePointer();
  TextScreenActive = false;
  RunSimulation();
  TextScreenActive = true;
  ShowPointer();
  DrawMainFrame();
  // A sequence run ended early misses its later pictures.
  if (!Run.PicturesSavedOk || (Run.StopRequested && Run.GenerateSequence)) {
    FlushKeyboard();
    WriteAt(10, 12, "Pictures saved not successfully!");
    WaitAndSwallowInput();
    DrawMainFrame();
  }
  Parameters.GenerateSequence = false;
}

void StartSimulation() {
  if (Parameters.DoParametering && SeriesDefined)
    RunParameteringSeries();
  else
    StartSingleRun();
}

}  // namespace kd
