// A run from Start to the main frame again: the messages around it, the
// graphics screen, the step loop with its key and mouse handling, the pause.
#include "app/run/run_control.h"

#include "app/pictures/parametering.h"
#include "app/pictures/sequence.h"
#include "app/session.h"
#include "app/window_status.h"
#include "engine/construction.h"
#include "engine/run_picture.h"
#include "engine/run_screen.h"
#include "engine/stepping.h"
#include "engine/view.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/system.h"
#include "ui/screen.h"

namespace kd {

namespace {

RunState& Run() { return session.Sim.Run; }

// What the engine drew into the screen is shown at the next frame.
void Shown() { MarkGraphicsChanged(); }

constexpr int LargestBlock = 256;

// The emulated machine's time for the particles of a block, at the speed in
// force now: a speed key may change it in the middle of a step. A block of
// the step kernel may hold several charged blocks (see StepInChargedBlocks): each
// is charged on its own, so that the clock adds up exactly the same.
void ChargeBlock(int particles) {
  Shown();
  const int charged = session.ChargedBlock;
  Session::ChargeCost& last = session.LastCharge;
  if (last.PerformanceIndex != session.PerformanceIndex || last.Distance != Run().DistanceOfObserver ||
      last.Display != Run().DisplayOfParticles || last.Particles != charged) {
    const long double seconds = MachineCostOf(Run(), session.PerformanceIndex).ParticleSeconds * charged;
    last = {session.PerformanceIndex, Run().DistanceOfObserver, Run().DisplayOfParticles, charged,
            static_cast<double>(seconds)};
  }
  ChargeMachineTime(last.Seconds, particles / charged);
  if (particles % charged > 0) {
    const long double particleSeconds = MachineCostOf(Run(), session.PerformanceIndex).ParticleSeconds;
    ChargeMachineTime(static_cast<double>(particleSeconds * (particles % charged)));
  }
}

// Blocks of about a frame's worth of the machine's time, so that a slow
// machine shows its step growing particle by particle.
int BlockFor(const MachineCost& cost) {
  constexpr long double FrameSeconds = 1.0L / 60;
  const long double particles = FrameSeconds / cost.ParticleSeconds;
  return particles >= LargestBlock ? LargestBlock : particles <= 1 ? 1 : static_cast<int>(particles);
}

// Where no one sees a step grow (headless), the kernel takes the largest
// whole number of charged blocks at a time; the charges stay as they are.
void StepInChargedBlocks(Simulation& sim, const MachineCost& cost) {
  session.ChargedBlock = BlockFor(cost);
  const int kernelBlock =
      MachineWorkShownAsItGoes() ? session.ChargedBlock : LargestBlock / session.ChargedBlock * session.ChargedBlock;
  StepAndPlot(sim, GraphicsFrame(), kernelBlock, ChargeBlock);
}

bool SingleButtonDown() { return Kit().LastMouseEvent.Buttons == 1 || Kit().LastMouseEvent.Buttons == 2; }

// --- the keys of a run and of the pause --------------------------------------

void EndRunOrPause() { Run().StopRequested = true; }
void PauseAndGoOn() {
  PauseRun();
  Run().StopRequested = false;
}
void ShowZoom() {
  ShowScaleValue(GraphicsFrame(), session.Sim.View.Zoom);
  Shown();
}
void ZoomInRunning() {
  ZoomIn(session.Sim.View);
  ShowZoom();
}
void ZoomOutRunning() {
  ZoomOut(session.Sim.View);
  ShowZoom();
}
void ZoomInPaused() {
  ZoomInRunning();
  PlotAllParticles(session.Sim, GraphicsFrame());
  Shown();
}
void ZoomOutPaused() {
  ZoomOutRunning();
  PlotAllParticles(session.Sim, GraphicsFrame());
  Shown();
}
template <ShiftDirection D>
void Shift() {
  ShiftView(session.Sim, D, GraphicsFrame());
  Shown();
}
void Centre() {
  CentreView(session.Sim, GraphicsFrame());
  Shown();
}
void SinglePicture() { SaveSinglePicture(); }

// While running the particles take the turn when they are next plotted, so
// only the axes are drawn; while paused the whole view is drawn again.
template <Axis A, int Sign>
void TurnRunning() {
  Run().StopRequested = false;
  TurnScene(session.Sim, A, static_cast<int16_t>(Sign * session.Sim.View.RotationStep));
  DrawAxes(GraphicsFrame(), session.Sim.View);
  Shown();
}
template <Axis A, int Sign>
void TurnPaused() {
  TurnScene(session.Sim, A, static_cast<int16_t>(Sign * session.Sim.View.RotationStep));
  RedrawView(session.Sim, GraphicsFrame());
  Shown();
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
  session.AutoStart = false;
  uint8_t code = ReadKey();
  const bool extended = code == 0;
  if (extended) code = ReadKey();
  for (const RunKey& key : RunKeys)
    if (key.Extended == extended && key.Code == code) {
      (paused ? key.WhilePaused : key.WhileRunning)();
      return;
    }
}

}  // namespace

void CheckMouse() {
  PollMouseEvent();
  if (Kit().LastMouseEvent.Buttons == 1) {
    PauseRun();
    Run().StopRequested = false;
  } else if (Kit().LastMouseEvent.Buttons == 2) {
    Run().StopRequested = true;
  }
}

void PauseRun() {
  // Waiting for the user is no work of the machine: its clock goes on from
  // the end of the pause.
  const bool working = MachineWorkActive();
  if (working) EndMachineWork();
  const RunPhase phase = session.Phase;
  if (phase == RunPhase::Running) session.Phase = RunPhase::Paused;
  ShowProgramStatus();
  do {
    do {
      PollMouseEvent();
    } while (!KeyPressed() && !SingleButtonDown());
    if (KeyPressed()) {
      HandleKey(true);
    } else {
      Run().StopRequested = true;
      WaitButtonRelease();
    }
    FlushKeyboard();
  } while (!Run().StopRequested);
  Run().StopRequested = false;
  session.Phase = phase;
  ShowProgramStatus();
  if (working) BeginMachineWork();
}

void IntegrateRun() {
  Simulation& sim = session.Sim;
  ApplyShownPlane(sim, Run().ShownPlane);
  ResetLastPlotted(sim);
  DrawRunScreen(GraphicsFrame(), sim.View);
  // The drawing state that the run screen leaves, as later drawing expects it.
  SetBkColor(0);
  SetColor(7);
  SetFillStyle(SolidFill, 0);
  Shown();
  Run().PictureCounter = 1;
  Run().StopRequested = false;
  Run().StepCounter = 0;
  session.Phase = RunPhase::Running;
  ShowProgramStatus();
  BeginMachineWork();
  bool runEnds = false;
  while (!runEnds) {
    const MachineCost cost = MachineCostOf(Run(), session.PerformanceIndex);
    StepInChargedBlocks(sim, cost);
    ChargeMachineTime(static_cast<double>(MachineCostOf(Run(), session.PerformanceIndex).StepSeconds));
    Shown();
    if (KeyPressed()) HandleKey(false);
    CheckMouse();
    FlushKeyboard();
    ShowElapsedTime(GraphicsFrame(), ElapsedTimeText(Run().Step, Run().StepCounter));
    Shown();
    // At or beyond: a step count below 1 from a parameter file still ends.
    runEnds = Run().StopRequested || Run().StepCounter >= Run().NumberOfSteps;
    if (Run().GenerateSequence) CheckSequencePicture();
    ShowProgramStatus();
  }
  // The run's time is over only when the machine's clock has passed it.
  EndMachineWork();
}

void OpenRunScreen() {
  int driver = 0, mode = 0;
  DetectGraph(driver, mode);
  InitGraph(driver, mode, "");
  Delay(RunFrameDelayMs);
}

void FinishRunScreen() {
  Delay(RunFrameDelayMs);
  if (Run().StepCounter == Run().NumberOfSteps) Run().RunCompleted = true;
}

void RunSimulation() {
  OpenRunScreen();
  IntegrateRun();
  FinishRunScreen();
  if (session.AutoStart) session.QuitRequested = true;  // a command-line run ends the program
  if (!Run().StopRequested && !session.AutoStart) {
    session.Phase = RunPhase::Finished;
    PauseRun();
  }
  CloseGraph();
}

void PrepareRun() {
  SimulationParameters& p = session.Parameters;
  PrepareRunState(Run(), p, session.PerformanceIndex);
  if (p.NumberOfSteps < p.NumberOfPictures) p.NumberOfPictures = p.NumberOfSteps;
  PrepareRunView(session.Sim, session.Sim.View.Zoom);  // the zoom as the file or the last run left it
}

void PrepareAndBuildRun(const char* notice, const std::function<void(RunState&)>& adjust) {
  ClearWorkArea();
  WriteAt(29, 12, notice);
  PrepareRun();
  if (adjust) adjust(Run());
  BuildGalaxies(session.Sim, RandomReal);
}

void RunOnGraphicsScreen(void (*run)()) {
  HidePointer();
  session.TextScreenActive = false;
  run();
  session.TextScreenActive = true;
  session.Phase = RunPhase::None;
  ShowProgramStatus();
}

void StartSingleRun() {
  PrepareAndBuildRun("Galaxies will be create");
  Run().PicturesSavedOk = true;
  RunOnGraphicsScreen(RunSimulation);
  ShowPointer();
  DrawMainFrame();
  // A sequence run ended early misses its later pictures.
  if (!Run().PicturesSavedOk || (Run().StopRequested && Run().GenerateSequence)) {
    FlushKeyboard();
    WriteAt(10, 12, "Pictures saved not successfully!");
    WaitAndSwallowInput();
    DrawMainFrame();
  }
  session.Parameters.GenerateSequence = false;
}

void StartSimulation() {
  if (session.Parameters.DoParametering && session.SeriesDefined) RunParameteringSeries();
  else StartSingleRun();
}

}  // namespace kd
