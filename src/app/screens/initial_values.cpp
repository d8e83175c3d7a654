/*
 * Shows the starting values of both galaxies in two columns and runs the dialogs that change them.
 * Drawing reads the run state, session.Sim.Run, after PrepareRun has prepared it. A dialog also
 * edits that run state first and copies the values into session.Parameters only when both galaxies
 * have been answered. The dialogs and their input loop signal their end through Kit().DoneFlag and
 * Kit().CancelFlag. The palette functions pass the colour through session.ChosenColor, so they are
 * not tied to a galaxy.
 */
#include "app/screens/initial_values.h"

#include <cmath>
#include <iterator>
#include <string>

#include "app/run/run_control.h"
#include "ui/help_viewer.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "app/screens/config.h"
#include "engine/construction.h"
#include "engine/parameters.h"
#include "ui/dialogs.h"
#include "app/menu_tables.h"
#include "ui/screen.h"
#include "ui/fixed_width.h"

namespace kd {

namespace {

constexpr float MassUnitInSuns = 3.746e11f;
constexpr double VelocityUnitKms = 857.8;

// Galaxy 1 gives column 33 and galaxy 2 column 57; windows of 23 cells from there cover 33 to 55
// and 57 to 79, with one free column between them.
int ColumnOf(int g) { return 33 + (g - 1) * 24; }

// The fields of a galaxy's column, so that a value from a file cannot make a
// line run into the next row: a line of the 23-cell window holds at most 22
// characters, as the 23rd moves the cursor on into the next row already.
constexpr int ValueWidth = 9;     // -999.9999 ... 1000.0000
constexpr int ExponentWidth = 2;  // the power of ten of the mass in suns
constexpr int KmsWidth = 5;       // the velocity in km/s

std::string Value(int index, double value) {
  return FixedWidthReal(value, ValueWidth, ParameterLimits(index).Decimals);
}

std::string MassRatioText(float ratio) {
  // Small ratios get more decimals so that they do not shrink to zero: 12 has one decimal, 0.5 has
  // two and 0.005 has four.
  const int decimals = ratio > 10 ? 1 : ratio > 0.01f ? 2 : 4;
  return FixedWidthReal(ratio, ValueWidth, decimals);
}

void WriteLine(const std::string& text) {
  WriteText(text);
  WriteLineEnd();
}

const char* const PairPrompts[] = {
    "Change mass of galaxies:",
    "Change initial velocity in x-direction:",
    "Change initial velocity in y-direction:",
    "Change initial velocity in z-direction:",
    "Change initial position in x-direction:",
    "Change initial position in y-direction:",
    "Change initial position in z-direction:",
    "Change outer radius:",
};

struct AnglePrompt {
  const char* First;
  const char* Second;
  const char* Third;
};
const AnglePrompt AnglePrompts[] = {
    {"Choose angle, which galaxy revolves around X-axis directed out of",
     "XY-plane, before galaxy will move to initial position.", "(positive rotation is: Y \x1A -Z \x1A -Y):"},
    {"Choose angle, which galaxy revolves around Y-axis directed out of",
     "XY-plane, before galaxy will move to initial position.", "(positive rotation is: X \x1A Z \x1A -X):"},
    {"Choose angle, which galaxy revolves around Z-axis directed out of",
     "XZ-plane, before galaxy will move to initial position.", "(positive rotation is: -X \x1A Y \x1A X):"},
};

// The parameter index of galaxy 1 that a pair entry sets (galaxy 2's is 11
// lower): the masses to the outer radii, then the three angles; 0 for none.
constexpr int FirstPairIndex = 12, FirstAngleIndex = 20;
// The order of Pairs is tied to the parameter numbering and to both prompt tables: SetMass gives
// 12, SetOuterRadius 19 and SetAngleX 20. An entry moved here would make its menu item ask for and
// change another value.
int PairIndexOf(Command setting) {
  constexpr Command Pairs[] = {Command::SetMass,      Command::SetVelocityX,   Command::SetVelocityY,
                               Command::SetVelocityZ, Command::SetPositionX,   Command::SetPositionY,
                               Command::SetPositionZ, Command::SetOuterRadius, Command::SetAngleX,
                               Command::SetAngleY,    Command::SetAngleZ};
  for (int i = 0; i < static_cast<int>(std::size(Pairs)); ++i)
    if (Pairs[i] == setting) return FirstPairIndex + i;
  return 0;
}

// After a new outer radius the inner-ring counts must still fit the store.
void LimitInnerRings() {
  // The limits have to be recomputed before the comparison. The run state's count is tested, but
  // the lowered count goes to the parameters: 80 with a limit of 60 is stored as 60.
  ComputeRingLimits(session.Sim.Run);
  for (int g = 2; g >= 1; --g)
    if (session.Sim.Run.Galaxy[g].ParticlesInnerRing > session.Sim.Run.Galaxy[g].MaxInnerRing)
      session.Parameters.Galaxy[g].ParticlesInnerRing = session.Sim.Run.Galaxy[g].MaxInnerRing;
}

// Asks for galaxy 1's colour, then galaxy 2's, and stops early on a cancel. Each choice enters the
// run state at once; the parameters receive both colours only after the second is accepted.
void ChooseGalaxyColours() {
  GotoXY(6, 22);
  SetTextCursor(false);
  WriteAt(6, 22, "Choose colors of galaxies:");
  Kit().CancelFlag = false;
  for (int g = 1; g <= 2 && !Kit().CancelFlag; ++g) {
    // Still set from galaxy 1 when galaxy 2's turn comes; without this reset the second palette
    // would close after a single input.
    Kit().DoneFlag = false;
    session.ChosenColor = static_cast<int8_t>(session.Sim.Run.Galaxy[g].Color);
    session.StartColor = session.Sim.Run.Galaxy[g].Color;
    do {
      DrawColorPalette(1, 15, 23);
      DrawColorMarker(g);
      ColorInput(1, 15, 23);
      session.Sim.Run.Galaxy[g].Color = static_cast<uint8_t>(session.ChosenColor);
    } while (!Kit().DoneFlag);
    // Drawn once more because the last input may have changed the colour after the marker was
    // drawn.
    DrawColorMarker(g);
  }
  if (!Kit().CancelFlag) {
    session.Parameters.Galaxy[1].Color = session.Sim.Run.Galaxy[1].Color;
    session.Parameters.Galaxy[2].Color = session.Sim.Run.Galaxy[2].Color;
  }
  SetTextAttr(Kit().Colors.NormalAttr);
  SetTextCursor(true);
}

}  // namespace

// Writes eleven lines, from parameter b for the mass to b + 10 for the last angle. The window
// stays selected on return, so the caller can add lines below and has to set the full screen again
// afterwards.
void DrawGalaxyColumn(int g) {
  const int b = g == 1 ? 12 : 1;
  const MenuLayout& level = CurrentMenu().Layout;
  SetWindow(ColumnOf(g), level.BaseRow + 2 * level.Spacing, ColumnOf(g) + 22, 22);
  const float mass = WorkingValue(session.Sim.Run, b);
  // Dividing natural logarithms gives the power of ten: a mass of 1 stands for 3.746e11 suns, an
  // exponent of about 11.57.
  const double exponent = std::log(static_cast<double>(MassUnitInSuns) * mass) / std::log(10.0);
  WriteLine(Value(b, mass) + ArrowMark + "10^" + FixedWidthReal(exponent, ExponentWidth, 0) + " MSun");
  for (int i = 1; i <= 3; ++i) {
    const float velocity = WorkingValue(session.Sim.Run, b + i);
    WriteLine(Value(b + i, velocity) + ArrowMark + FixedWidthReal(VelocityUnitKms * velocity, KmsWidth, 0) + " km/s");
  }
  for (int i = 4; i <= 7; ++i) WriteLine(Value(b + i, WorkingValue(session.Sim.Run, b + i)) + " kpc");
  for (int i = 8; i <= 10; ++i) WriteLine(Value(b + i, WorkingValue(session.Sim.Run, b + i)) + " Degree");
}

void PrepareInformationScreen(HelpTopic topic) {
  SetHelpTopic(topic);
  SetTextCursor(true);
  WriteAt(6, 4, "Please wait...");
  SetTextCursor(false);
  PrepareRun();
}

// The heading starts in the same cell as "Please wait..." and needs at least its 14 characters to
// cover it.
void WriteInformationHeadings(const char* heading, int galaxy1Column, int galaxy2Column) {
  WriteAt(6, 4, heading);
  WriteAt(galaxy1Column, 4, "GALAXY 1 ");
  WriteAt(galaxy2Column, 4, "GALAXY 2 ");
}

void DrawInitialValuesScreen() {
  PrepareInformationScreen(HelpTopic::InitialValues);
  WriteInformationHeadings("INITIAL VALUES", ColumnOf(1), ColumnOf(2));
  for (int g = 1; g <= 2; ++g) {
    DrawGalaxyColumn(g);
    SetTextAttr(session.Sim.Run.Galaxy[g].Color);
    WriteLine(" \xF9 ");
    SetTextAttr(Kit().Colors.NormalAttr);
    WriteLine(MassRatioText(session.Sim.Run.Galaxy[g].MassRatio));
  }
  SetWindow(1, 1, TextColumns, TextRows);
}

// k is galaxy 1's index, 12 to 22, and k - 11 is galaxy 2's, so 12 pairs with 1. A cancel at
// either entry returns before the parameters are touched, though the run state may already hold a
// new first value.
void EnterGalaxyPair(int k) {
  const ParameterInfo& limits = ParameterLimits(k);
  WriteAt(6, 24, Value(k, limits.Minimum) + " ... " + Value(k, limits.Maximum));
  EnterReal(limits.Minimum, limits.Maximum, WorkingValue(session.Sim.Run, k), ColumnOf(1), 24);
  if (Kit().CancelFlag) return;
  WriteText(Value(k, WorkingValue(session.Sim.Run, k)));
  const ParameterInfo& other = ParameterLimits(k - 11);
  EnterReal(other.Minimum, other.Maximum, WorkingValue(session.Sim.Run, k - 11), ColumnOf(2), 24);
  if (Kit().CancelFlag) return;
  ParameterValue(session.Parameters, k) = WorkingValue(session.Sim.Run, k);
  ParameterValue(session.Parameters, k - 11) = WorkingValue(session.Sim.Run, k - 11);
}

void InitialValuesDialog(Command setting) {
  // The prompts use whole-screen coordinates, so a smaller window left selected would shift them.
  SetWindow(1, 1, TextColumns, TextRows);
  Kit().DoneFlag = false;
  GotoXY(6, 22);
  const int k = PairIndexOf(setting);
  if (k >= FirstPairIndex && k < FirstAngleIndex) {
    WriteAt(6, 22, PairPrompts[k - FirstPairIndex]);
    EnterGalaxyPair(k);
    // Also after a cancel: the limits follow the entered radii.
    if (setting == Command::SetOuterRadius) LimitInnerRings();
  } else if (k >= FirstAngleIndex) {
    const AnglePrompt& prompt = AnglePrompts[k - FirstAngleIndex];
    WriteAt(6, 21, prompt.First);
    WriteAt(6, 22, prompt.Second);
    WriteAt(6, 23, prompt.Third);
    EnterGalaxyPair(k);
  } else if (setting == Command::SetGalaxyColors) {
    ChooseGalaxyColours();
  }
}

void DrawColorMarker(int g) {
  const uint8_t restore = TextAttr();
  SetTextAttr(static_cast<uint8_t>(session.ChosenColor));
  WriteAt(ColumnOf(g), 21, " \xF9 ");
  SetTextAttr(restore);
}

// Colour j of the row takes columns 4j + 2 to 4j + 4, so colours 1 to 15 run from column 6 to 64.
// The mouse test in ColorInput relies on the same spacing.
void DrawColorPalette(int first, int last, int row) {
  HidePointer();
  const uint8_t restore = TextAttr();
  for (int c = first; c <= last; ++c) {
    const int j = c - first + 1;
    SetTextAttr(static_cast<uint8_t>((Kit().Colors.NormalAttr & 0xF0) | c));
    GotoXY(4 * j + 2, row);
    WriteText("\xDB\xDB\xDB");
    SetTextAttr(Kit().Colors.NormalAttr);
    GotoXY(4 * j + 3, row + 1);
    // The blank erases the marker under the colour chosen before.
    WriteChar(c == session.ChosenColor ? 24 : ' ');
  }
  SetTextAttr(restore);
  ShowPointer();
}

// Handles one input and returns; the caller redraws and repeats until DoneFlag is set. Arrow and
// page keys only move the choice, Enter accepts it, and Esc or a button value of 2 sets CancelFlag
// too.
void ColorInput(int first, int last, int row) {
  WaitForInput();
  if (KeyPressed()) {
    const uint8_t key = ReadKey();
    if (key == KeyEnter) {
      Kit().DoneFlag = true;
    } else if (key == KeyEsc) {
      Kit().DoneFlag = true;
      Kit().CancelFlag = true;
    } else if (key == 0) {
      // A first byte of 0 announces an extended key; its scan code is the next byte and has to be
      // read here.
      switch (ReadKey()) {
        case ScanRight:
        case ScanDown:
          // The choice wraps: with 1 to 15, a step on from 15 gives 1, and a step back from 1
          // gives 15.
          session.ChosenColor = static_cast<int8_t>(session.ChosenColor >= last ? first : session.ChosenColor + 1);
          break;
        case ScanUp:
        case ScanLeft:
          session.ChosenColor = static_cast<int8_t>(session.ChosenColor <= first ? last : session.ChosenColor - 1);
          break;
        case ScanHome:
        case ScanPgUp: session.ChosenColor = static_cast<int8_t>(first); break;
        case ScanEnd:
        case ScanPgDn: session.ChosenColor = static_cast<int8_t>(last); break;
        case ScanF1: ShowContextHelpHere(); break;
        default: break;
      }
    }
    return;
  }
  if (Kit().LastMouseEvent.Buttons == 2) {
    Kit().DoneFlag = true;
    Kit().CancelFlag = true;
    return;
  }
  for (int c = first; c <= last; ++c) {
    const int j = c - first + 1;
    // The mouse cells lie one below the drawing coordinates: a swatch drawn at columns 6 to 8 is
    // tested at 5 to 7. For mouse column 14, (14 - 5) / 4 is 2, which gives first + 2, the same
    // colour as c.
    if (MouseInRect(4 * j + 1, 4 * j + 3, row - 1, row)) {
      session.ChosenColor = static_cast<int8_t>(first + (Kit().LastMouseEvent.Column - 5) / 4);
      Kit().DoneFlag = true;
      return;
    }
  }
  if (PointerOnHelpLabel()) ShowContextHelpHere();
}

}  // namespace kd
