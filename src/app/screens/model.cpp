/*
 * Shows the settings of the simulation model with the expected duration, and runs the dialog for
 * each of them. The screen is drawn from the run state, session.Sim.Run, once PrepareRun has
 * prepared it and ComputeRingLimits has refreshed the ring limits. Single values and two-way
 * choices are edited directly in session.Parameters. The count pairs and the plane are edited in
 * the run state first and then copied to the parameters. The plane chooser alternates DrawPlanes
 * and PlaneInput until Kit().DoneFlag is set.
 */
#include "app/screens/model.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "app/run/run_control.h"
#include "ui/help_viewer.h"
#include "app/pictures/sequence.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "app/screens/config.h"
#include "app/screens/initial_values.h"
#include "engine/construction.h"
#include "engine/parameters.h"
#include "ui/dialogs.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/fixed_width.h"

namespace kd {

namespace {

std::string Line(int n) { return std::string(n, '\xC4'); }

// The fields of values that a parameter file may hold beyond the dialogs'
// ranges; with them rows 7 and 20 end well before the frame at column 80.
constexpr int StepWidth = 9;
constexpr int YearsWidth = 9;
constexpr int EpsilonWidth = 9;
constexpr int DurationStars = 5;
// Five digits of days; only a damaged configuration could give more.
constexpr long double LongestShownSeconds = 100000.0L * 86400;

// A double in float as ever, or an infinity of its sign where float has no
// such value (a conversion beyond float's range is undefined).
float NarrowedOrInfinite(double value) {
  // The negated test also lets a NaN through to the cast, which keeps it a NaN; only values truly
  // beyond float's range go on to become an infinity.
  if (!(std::fabs(value) > FLT_MAX)) return static_cast<float>(value);
  const float infinity = std::numeric_limits<float>::infinity();
  return value > 0 ? infinity : -infinity;
}

// Parentheses mark a count that the chosen distribution does not use, so 500 random particles read
// "(500)" while rings are selected.
std::string Counted(int value, bool applies) {
  const std::string text = FormatInt(value);
  return applies ? text : "(" + text + ")";
}

void WritePair(int row, const std::string& galaxy1, const std::string& galaxy2) {
  WriteAt(35, row, galaxy1);
  WriteAt(52, row, galaxy2);
}

// Draws a line from the name of the distribution to the counts it uses, with the corner at column
// 61. Random points to row 13 alone; rings point to rows 11 and 12, with a vertical piece passing
// row 13. The arrow heads stand at column 58, just after a bracketed count such as "(5460)", which
// fills columns 52 to 57.
void WriteBracket(bool random) {
  if (random) {
    WriteAt(35, 14, "random" + Line(4));
    WriteAt(45, 14, Line(11));
    WriteAt(56, 14, Line(5) + "\xD9");
    WriteAt(58, 13, "\x1B" + Line(2) + "\xBF");
  } else {
    WriteAt(35, 14, "concentric rings" + Line(5));
    WriteAt(56, 14, Line(5) + "\xD9");
    WriteAt(58, 11, "\x1B" + Line(2) + "\xBF");
    WriteAt(58, 12, "\x1B" + Line(2) + "\xB4");
    WriteAt(61, 13, "\xB3");
  }
}

const char* const PlaneNames[] = {"XY", "YZ", "ZX"};

// The pair entries of the counts: Galaxy 1 at column 35, then Galaxy 2 at 52;
// both are stored only when neither entry was cancelled.
void EnterCountPair(const char* prompt, int16_t lower, int16_t upper1, int16_t upper2, bool repeatRange,
                    int16_t GalaxyState::*working, int16_t GalaxyParameters::*stored) {
  // The member pointers select which count is edited in the run state and which parameter receives
  // it, so one routine serves rings, inner-ring particles and random particles.
  WriteAt(6, 22, prompt);
  WriteAt(6, 24, FormatInt(lower) + " ... " + FormatInt(upper1));
  EnterInteger(lower, upper1, session.Sim.Run.Galaxy[1].*working, 35, 24);
  if (Kit().CancelFlag) return;
  WriteInt(session.Sim.Run.Galaxy[1].*working);
  // Galaxy 2 can have its own upper limit. The two trailing blanks wipe leftover digits when its
  // range is shorter, as when "3 ... 120" becomes "3 ... 80".
  if (repeatRange) WriteAt(6, 24, FormatInt(lower) + " ... " + FormatInt(upper2) + "  ");
  EnterInteger(lower, upper2, session.Sim.Run.Galaxy[2].*working, 52, 24);
  if (Kit().CancelFlag) return;
  session.Parameters.Galaxy[1].*stored = session.Sim.Run.Galaxy[1].*working;
  session.Parameters.Galaxy[2].*stored = session.Sim.Run.Galaxy[2].*working;
}

// Offers two values side by side and changes the setting only if the choice was not cancelled.
// RunChoice works on a number, where 1 stands for the left value and 0 for the right.
template <typename Setting>
void ChooseSetting(const char* prompt, const char* left, const char* right, Setting& setting, Setting leftValue,
                   Setting rightValue) {
  SetTextCursor(false);
  WriteAt(6, 22, prompt);
  uint8_t value = setting == leftValue ? 1 : 0;
  RunChoice(left, right, value);
  if (!Kit().CancelFlag) setting = value ? leftValue : rightValue;
}

// Lets the user move between the planes on the run state's copy, which starts from the stored
// plane so that the current setting is highlighted first.
void ChooseShownPlane() {
  SetTextCursor(false);
  WriteAt(6, 22, "Choose initial plane of simulation: ");
  Kit().DoneFlag = false;
  session.Sim.Run.ShownPlane = session.Parameters.ShownPlane;
  while (!Kit().DoneFlag) {
    DrawPlanes();
    PlaneInput();
  }
  // Needs no cancel test: on Esc or a button value of 2, PlaneInput has already put the stored
  // plane back, so this writes the same value again.
  session.Parameters.ShownPlane = session.Sim.Run.ShownPlane;
  SetTextAttr(Kit().Colors.NormalAttr);
  SetTextCursor(true);
}

}  // namespace

// Builds the duration from its two largest units, then appends the simulated time. 100000 seconds
// give one day with 13600 seconds left, hence "1Day, 3H "; 3700 seconds give "1H, 1m " and 75
// seconds "1m, 15s ".
std::string DurationLine(long double seconds, int numberOfSteps, float step) {
  long double t = seconds;
  std::string text;
  // Has to come before the casts to long long, which are undefined for values out of range.
  // Written as a negation, the test also catches NaN, for which each comparison is false.
  if (!(std::fabs(t) < LongestShownSeconds)) {
    text = Stars(DurationStars) + " ";
  } else if (t >= 86400) {
    const long long days = static_cast<long long>(t / 86400);
    t -= days * 86400.0L;
    text = std::to_string(days) + (days > 1 ? "Days, " : "Day, ") + std::to_string(static_cast<long long>(t / 3600)) +
           "H ";
  } else if (t >= 3600) {
    const long long hours = static_cast<long long>(t / 3600);
    t -= hours * 3600.0L;
    text = std::to_string(hours) + "H, " + std::to_string(static_cast<long long>(t / 60)) + "m ";
  } else {
    // A negative duration gets no minutes and falls through to the seconds with its sign, so -5
    // reads "-5s ".
    const long long minutes = t > 0 ? static_cast<long long>(t / 60) : 0;
    const long long secs = static_cast<long long>(t - minutes * 60.0L);
    if (minutes > 0) text = std::to_string(minutes) + "m, ";
    text += std::to_string(secs) + "s ";
  }
  // One unit of step is 1.14 million years, so years counts millions: 1000 steps of 0.1 make 114
  // million years.
  const float stepTime = NarrowedOrInfinite(1.14 * step);
  const float years = NarrowedOrInfinite(numberOfSteps * static_cast<double>(stepTime));
  text += ArrowMark;
  // The unit follows the size: 68400 reads as 68 billion, 114 as 114 million, and 0.114 as 114
  // thousand. An infinity takes the first branch, while a NaN fails both tests and ends in the
  // last.
  if (years > 999) text += FixedWidthReal(years / 1000.0, YearsWidth, 0) + " billion";
  else if (years >= 1) text += FixedWidthReal(years, YearsWidth, 0) + " million";
  else text += FixedWidthReal(years * 1000.0, YearsWidth, 0) + " thousand";
  return text + " years";
}

// PrepareInformationScreen has to run first, since the rows below show the run state it prepares.
// The ring limits computed next are also the upper bounds that the count dialogs offer later.
void DrawModelScreen() {
  PrepareInformationScreen(HelpTopic::Model);
  ComputeRingLimits(session.Sim.Run);
  // The blanks after MODEL cover the rest of "Please wait...", which starts in the same cell.
  WriteInformationHeadings("MODEL          ", 35, 52);

  const GalaxyState& g1 = session.Sim.Run.Galaxy[1];
  const GalaxyState& g2 = session.Sim.Run.Galaxy[2];
  const bool random = session.Sim.Run.Distribution == DistributionKind::Random;
  WriteAt(35, 7,
          FixedWidthReal(session.Sim.Run.Step, StepWidth, 3) + " " + ArrowMark +
              FixedWidthReal(1.14 * session.Sim.Run.Step * 1000, YearsWidth, 0) + " thousand years");
  WriteAt(35, 8, FormatInt(session.Sim.Run.NumberOfSteps));
  WriteAt(35, 9, FixedWidthReal(session.Sim.Run.EpsilonParticle, EpsilonWidth, 3));
  WriteAt(35, 10, FixedWidthReal(session.Sim.Run.EpsilonGalaxy, EpsilonWidth, 3));
  WritePair(11, Counted(g1.NumberOfRings, !random), Counted(g2.NumberOfRings, !random));
  WritePair(12, Counted(g1.ParticlesInnerRing, !random), Counted(g2.ParticlesInnerRing, !random));
  WritePair(13, Counted(g1.ParticlesRandom, random), Counted(g2.ParticlesRandom, random));
  WriteBracket(random);
  // The remainder keeps the index inside the three names for larger plane numbers too: 3 shows XY
  // again.
  WriteAt(35, 15, std::string(PlaneNames[static_cast<int>(session.Sim.Run.ShownPlane) % 3]) + "-plane");
  WriteAt(35, 16, FormatInt(session.Sim.Run.AngleOfRotation) + " Degree");
  WriteAt(35, 17, session.Sim.Run.DisplayOfParticles == DisplayMode::Tails ? "tails" : "points");
  WriteAt(35, 18, session.Sim.Run.DistanceOfObserver == ObserverDistance::Great ? "great" : "small");
  WritePair(19, FormatInt(g1.ParticleCount), FormatInt(g2.ParticleCount));
  WriteAt(35, 20, DurationLine(session.Sim.Run.ExpectedDuration, session.Sim.Run.NumberOfSteps, session.Sim.Run.Step));
  SetWindow(1, 1, TextColumns, TextRows);
}

// Runs the dialog for one menu item, with the prompt from row 22 and the entry on row 24. A
// command without a case here does nothing.
void ModelSettingsDialog(Command setting) {
  Kit().DoneFlag = false;
  GotoXY(6, 22);
  switch (setting) {
    case Command::SetStep:
      WriteAt(6, 22, "Choose step of calculation:");
      WriteAt(6, 24, FormatReal(0.01, 0, 2) + " ... " + FormatReal(2.0, 0, 1));
      EnterReal(0.01f, 2.0f, session.Parameters.Step, 35, 24);
      break;
    case Command::SetNumberOfSteps:
      WriteAt(6, 22, "Choose number of steps (number of frames to calculate):");
      WriteAt(6, 24, "10 ... 30000");
      EnterInteger(10, 30000, session.Parameters.NumberOfSteps, 35, 24);
      // The picture count may not exceed the number of steps: with 50 pictures and a new total of
      // 20 steps it drops to 20.
      if (session.WorkingPictureCount > session.Parameters.NumberOfSteps)
        session.WorkingPictureCount = session.Parameters.NumberOfSteps;
      break;
    case Command::SetEpsilonParticle:
    case Command::SetEpsilonGalaxy: {
      // The two epsilons follow the galaxies' values in the parameter numbering, where 1 to 11
      // belong to galaxy 2 and 12 to 22 to galaxy 1. The index fetches both the limits and the
      // value to edit.
      const int index = setting == Command::SetEpsilonParticle ? 23 : 24;
      const ParameterInfo& limits = ParameterLimits(index);
      WriteAt(6, 22,
              setting == Command::SetEpsilonParticle ? "Choose epsilon which influences particles movement:"
                                                     : "Choose epsilon which influences galaxies movement:");
      WriteAt(6, 24, FormatReal(limits.Minimum, 0, 3) + " ... " + FormatReal(limits.Maximum, 0, 0));
      EnterReal(limits.Minimum, limits.Maximum, ParameterValue(session.Parameters, index), 35, 24);
      break;
    }
    // The upper bounds come from the run state, where each galaxy has its own, so the range is
    // written again for galaxy 2.
    case Command::SetNumberOfRings:
      EnterCountPair("Choose number of rings in the galaxies:", 2, session.Sim.Run.Galaxy[1].MaxRings,
                     session.Sim.Run.Galaxy[2].MaxRings, true, &GalaxyState::NumberOfRings,
                     &GalaxyParameters::NumberOfRings);
      break;
    case Command::SetParticlesInnerRing:
      EnterCountPair("Choose number of particles shown in inner ring:", 3, session.Sim.Run.Galaxy[1].MaxInnerRing,
                     session.Sim.Run.Galaxy[2].MaxInnerRing, true, &GalaxyState::ParticlesInnerRing,
                     &GalaxyParameters::ParticlesInnerRing);
      break;
    case Command::SetParticlesRandom:
      // Both galaxies share the fixed range 9 to 5460, so the range line is not repeated.
      EnterCountPair("Choose number of particles in random distribution:", 9, 5460, 5460, false,
                     &GalaxyState::ParticlesRandom, &GalaxyParameters::ParticlesRandom);
      break;
    case Command::SetDistribution:
      ChooseSetting("Choose distribution of particles:", "      random       ", " concentric rings  ",
                    session.Parameters.Distribution, DistributionKind::Random, DistributionKind::Rings);
      break;
    case Command::SetShownPlane: ChooseShownPlane(); break;
    case Command::SetAngleOfRotation:
      WriteAt(6, 22, "Type in angle, around which the representation, driven by");
      WriteAt(6, 23, "arrow keys, revolves:");
      WriteAt(6, 24, "1 ... 180");
      EnterInteger(1, 180, session.Parameters.AngleOfRotation, 35, 24);
      break;
    case Command::SetDisplayOfParticles:
      ChooseSetting("Type in, if simulation should be carried out with points or tails:", "  tails   ", "  points  ",
                    session.Parameters.DisplayOfParticles, DisplayMode::Tails, DisplayMode::Points);
      break;
    case Command::SetDistanceOfObserver:
      ChooseSetting("Choose distance of observer:", "   great  ", "   small  ", session.Parameters.DistanceOfObserver,
                    ObserverDistance::Great, ObserverDistance::Small);
      break;
    default: break;
  }
}

// Each label is ten characters wide, so the planes fill columns 15 to 24, 35 to 44 and 55 to 64.
// PlaneInput's mouse areas have to match these positions.
void DrawPlanes() {
  HidePointer();
  const int columns[] = {15, 35, 55};
  for (int plane = 0; plane < 3; ++plane) {
    SetTextAttr(plane == static_cast<int>(session.Sim.Run.ShownPlane) ? Kit().Colors.HighlightAttr
                                                                      : Kit().Colors.NormalAttr);
    GotoXY(columns[plane], 24);
    WriteText(std::string(" ") + PlaneNames[plane] + "-plane ");
  }
  SetTextAttr(Kit().Colors.NormalAttr);
  ShowPointer();
}

// Handles one key or mouse event and changes the run state's plane through a reference, so the
// next DrawPlanes shows the move. Enter or a click on a label ends the choice, while arrow keys
// leave DoneFlag clear.
void PlaneInput() {
  WaitForInput();
  Plane& plane = session.Sim.Run.ShownPlane;
  if (KeyPressed()) {
    const uint8_t key = ReadKey();
    if (key == KeyEnter) {
      Kit().DoneFlag = true;
    } else if (key == KeyEsc) {
      Kit().DoneFlag = true;
      plane = session.Parameters.ShownPlane;
    } else if (key == 0) {
      switch (ReadKey()) {
        case ScanRight:
        case ScanDown: plane = static_cast<Plane>((static_cast<int>(plane) + 1) % 3); break;
        case ScanUp:
        // Adding 2 and taking the remainder steps back by one without a negative number: from XY,
        // 0 + 2 gives 2, which is ZX.
        case ScanLeft: plane = static_cast<Plane>((static_cast<int>(plane) + 2) % 3); break;
        case ScanHome:
        case ScanPgUp: plane = Plane::XY; break;
        case ScanEnd:
        case ScanPgDn: plane = Plane::ZX; break;
        case ScanF1: ShowContextHelpHere(); break;
        default: break;
      }
    }
    return;
  }
  HidePointer();
  if (Kit().LastMouseEvent.Buttons == 2) {
    Kit().DoneFlag = true;
    plane = session.Parameters.ShownPlane;
  } else {
    for (int p = 0; p < 3; ++p) {
      // Mouse cells lie one below the drawing coordinates: the YZ label drawn at columns 35 to 44
      // of row 24 is tested at 34 to 43 of row 23.
      if (MouseInRect(14 + 20 * p, 23 + 20 * p, 23, 23)) {
        plane = static_cast<Plane>(p);
        Kit().DoneFlag = true;
      }
    }
    if (PointerOnHelpLabel()) ShowContextHelpHere();
  }
  // Pairs with the HidePointer above; the mouse branches have no early return, so the pointer is
  // shown again on each of them.
  ShowPointer();
}

}  // namespace kd
