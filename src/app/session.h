// The program's state that lives from start-up to the end: the user's
// parameter set, the simulation with its view, the machine's speed, the
// state of the picture series and of the file list, and the program's
// flags, and the interface kit's state. One value, reachable from one
// place, so that a test resets it in one line (`session = Session{}`).
#pragma once

#include <cstdint>
#include <string>

#include "app/screens/color_menu.h"
#include "engine/parameters.h"
#include "engine/simulation.h"
#include "ui/help_text.h"
#include "ui/kit_state.h"

namespace kd {

struct ClockTime {
  int16_t Hour, Minute, Second, Hundredths;
};
// What the window's title bar says about a run.
enum class RunPhase : uint8_t { None, Running, Paused, Finished };
struct ListPosition {
  int Column = 1;
  int Row = 1;
};
constexpr int SimFileListSize = 65;

struct Session {
  SimulationParameters Parameters = DefaultParameters();  // the user's parameter set
  Simulation Sim;                   // the run's cores, particles and view (zoom kept between runs)
  int16_t PerformanceIndex = 1000;  // the machine's speed: tenths of a per cent of the reference machine
  bool Unpaced = false;             // Ctrl+F10: runs go as fast as the host can (this session only)

  bool AutoStart = false;         // a command-line file was loaded: runs start without the menu
  bool QuitRequested = false;     // ends the main loop
  bool TextScreenActive = false;  // the text screen is in use (Print Screen may print it)

  // Parametering: one timed run per value of the varied parameter.
  float ParameteringValues[10] = {};             // [1]..[9]: the values of the series, in the parameter's unit
  float EnteredValues[10] = {};                  // [1]..[9]: the values as typed, before the range test
  uint8_t ParameteringGalaxy = 1;                // the galaxy of the varied parameter: 1, or 0 for Galaxy 2
  bool SeriesDefined = false;                    // a series has been entered since start-up
  int16_t SeriesRun = 1;                         // the run of the series in progress, 1..9
  ClockTime RunStartTime = {}, RunEndTime = {};  // the clock around the last timed run

  int16_t WorkingPictureCount = 3;  // the sequence check's copy of NumberOfPictures

  std::string SimFileList[SimFileListSize + 1];  // [1]..[65]: the Open list, display form of 12 characters
  // [1]..[65]: the file on disk behind each entry: names that differ only in
  // case are listed alike, and each must open its own file.
  std::string SimFileRealName[SimFileListSize + 1];
  ListPosition ListSelection;       // the chosen entry of the Open list (column 1..5, row)
  std::string LoadedFileName;       // the parameter file last opened or saved, as the Open list shows it; "" none
  RunPhase Phase = RunPhase::None;  // the run in progress, for the title bar
  int ChargedBlock = 1;             // particles that one charge of the emulated machine's time covers, this step
  // The emulated seconds of such a charge as last computed, with what they
  // were computed from (the cost model is in long double, slow in WebAssembly).
  struct ChargeCost {
    int16_t PerformanceIndex = 0;
    ObserverDistance Distance{};
    DisplayMode Display{};
    int Particles = 0;
    double Seconds = 0;
  } LastCharge;

  HelpText HelpTexts[2];  // [0] help, [1] introduction, as read at start-up; the kit shows them

  int8_t ChosenColor = 1;  // the colour chooser's choice, 0..15
  uint8_t StartColor = 1;  // the colour the chooser started from
  ColorChoice Choice{};    // the colour menu's six colours, split from the colour scheme

  KitState Kit;  // the interface kit's state (colours, mouse, flags, menus), attached to the kit
};

extern Session session;

}  // namespace kd
