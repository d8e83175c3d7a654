// The PARAMETERING screen beside its menu and its dialogs: the varied value
// and its series of values, the picture prefix, and the switch for the next
// Start.
#include <string>

#include "app/pictures/parametering.h"
#include "app/pictures/sequence.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "app/screens/config.h"
#include "app/screens/initial_values.h"
#include "engine/parameters.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

namespace kd {
namespace {

constexpr int LastGalaxyIndex = 22;  // indices above it are the two softening lengths

const std::string BlankRow(74, ' ');

// The 74 blanks cover columns 5 to 78 of both rows, which the prompts and the series of values
// share.
void BlankDialogRows() {
  WriteAt(5, 23, BlankRow);
  WriteAt(5, 24, BlankRow);
}

// The name of a varied value: for a galaxy's value its text, " galaxy " and
// the galaxy's digit (Galaxy 2's values come first in the numbering).
std::string VariedValueName(int index) {
  static const char* const Texts[12] = {"",
                                        "Mass",
                                        "Initial velocity ",
                                        "Initial velocity ",
                                        "Initial velocity ",
                                        "Initial position ",
                                        "Initial position ",
                                        "Initial position ",
                                        "Outer radius",
                                        "Angle x",
                                        "Angle y",
                                        "Angle z"};
  if (index == 23) return "Epsilon particles";
  if (index == 24) return "Epsilon galaxies";
  // Indices 1 to 11 belong to Galaxy 2 and 12 to 22 to Galaxy 1, in the same order: 8 is "Outer
  // radius galaxy 2" and 19 is "Outer radius galaxy 1".
  const int withinGalaxy = index > 11 ? index - 11 : index;
  return std::string(Texts[withinGalaxy]) + " galaxy " + (index > 11 ? "1" : "2");
}

std::string ValueText(float value, int index) { return FormatReal(value, 0, ParameterLimits(index).Decimals); }

// Eight columns per value: the first starts at column 6, the ninth at column 70.
int ValueColumn(int k) { return 8 * k - 2; }

}  // namespace

// The entries outlive a dialog, so one typed for another parameter can lie outside the new range.
// It is changed in place, and EnterReal then starts from a permitted value.
void ClampEnteredValue(int index, int k) {
  const ParameterInfo& limits = ParameterLimits(index);
  if (session.EnteredValues[k] < limits.Minimum) session.EnteredValues[k] = limits.Minimum;
  if (session.EnteredValues[k] > limits.Maximum) session.EnteredValues[k] = limits.Maximum;
}

void ShowParameteringScreen() {
  PrepareInformationScreen(HelpTopic::Parametering);
  WriteInformationHeadings("PARAMETERING    ", 33, 57);
  DrawGalaxyColumn(1);

  SetWindow(33, 18, 73, 22);
  HidePointer();
  WriteReal(session.Sim.Run.EpsilonParticle, 0, 3);
  WriteLineEnd();
  WriteReal(session.Sim.Run.EpsilonGalaxy, 0, 3);
  WriteLineEnd();
  // A prefix GAL with five values shows as "GAL1.PCX ... GAL5.PCX".
  const std::string& prefix = session.Parameters.ParameteringFilename;
  WriteText(prefix + "1.PCX" + " ... " + prefix + FormatInt(session.Parameters.ParameteringCount) + ".PCX");
  WriteLineEnd();
  WriteText(session.Parameters.DoParametering ? "yes" : "no");
  ShowPointer();
  SetWindow(1, 1, TextColumns, TextRows);
  DrawGalaxyColumn(2);
  SetWindow(1, 1, TextColumns, TextRows);

  // Until a series is defined, its index and values have no meaning for the screen, so rows 23 and
  // 24 get no text here.
  if (!session.SeriesDefined) return;
  const int index = session.Parameters.ParameteringIndex;
  WriteAt(6, 23, VariedValueName(index) + (index <= LastGalaxyIndex ? ":" : ""));
  for (int k = 1; k <= session.Parameters.ParameteringCount; ++k)
    WriteAt(ValueColumn(k), 24, ValueText(session.ParameteringValues[k], index));
}

// Edits a copy and returns 0 on cancel, which cannot be mistaken for a count from 2 to 9. The
// caller stores the count only when the whole series has been entered.
int ChooseNumberOfValues() {
  BlankDialogRows();
  WriteAt(6, 23, "Choose number of parameters, the value should have.");
  WriteAt(6, 24, "2 ... 9");
  Kit().CancelFlag = false;
  int16_t count = session.Parameters.ParameteringCount;
  EnterInteger(2, 9, count, 20, 24);
  BlankDialogRows();
  return Kit().CancelFlag ? 0 : count;
}

// Asks for the galaxy, the number of values and then each value. The series in the session is
// replaced only after the last entry, so a cancel at any step keeps the earlier one; the typed
// values remain in EnteredValues.
void ChooseVariedParameter(int value) {
  const int p = value;
  SetTextCursor(false);
  Kit().CancelFlag = false;
  WriteAt(5, 24, BlankRow);

  uint8_t galaxy = session.ParameteringGalaxy;
  int index = p + 11;  // the softening lengths: 23 and 24
  if (p <= 11) {
    WriteAt(6, 23, "Which galaxy should be parametered?");
    RunChoice("Galaxy 1", "Galaxy 2", galaxy);
    // A nonzero choice is Galaxy 1, whose indices come second: the outer radius, 8, becomes 19 for
    // Galaxy 1 and stays 8 for Galaxy 2.
    index = galaxy != 0 ? p + 11 : p;
  }
  SetTextCursor(true);
  SetTextAttr(Kit().Colors.NormalAttr);

  // The flag is tested before the call because ChooseNumberOfValues clears it, which would lose a
  // cancelled galaxy choice.
  const int count = Kit().CancelFlag ? 0 : ChooseNumberOfValues();
  if (count > 0) {
    const ParameterInfo& limits = ParameterLimits(index);
    WriteAt(6, 23,
            VariedValueName(index) + ":    " + ValueText(limits.Minimum, index) + " ... " +
                ValueText(limits.Maximum, index) + "    " + FormatInt(count) + " parameter");
    for (int k = 1; k <= count && !Kit().CancelFlag; ++k) {
      ClampEnteredValue(index, k);
      EnterReal(limits.Minimum, limits.Maximum, session.EnteredValues[k], ValueColumn(k), 24);
      // Writes the value again with the parameter's own number of decimals, as the PARAMETERING
      // screen shows it.
      WriteAt(ValueColumn(k), 24, ValueText(session.EnteredValues[k], index));
    }
    if (!Kit().CancelFlag) {
      for (int k = 1; k <= count; ++k) session.ParameteringValues[k] = session.EnteredValues[k];
      session.ParameteringGalaxy = galaxy;
      session.Parameters.ParameteringIndex = static_cast<uint8_t>(index);
      // The parameter set takes the first value of the series; RunParameteringSeries puts the
      // later ones only into each run's working copy.
      ParameterValue(session.Parameters, index) = session.ParameteringValues[1];
      session.SeriesDefined = true;
      session.Parameters.ParameteringCount = static_cast<uint8_t>(count);
    }
  }
  SetTextCursor(false);
}

void ChooseParameteringFilename() {
  SetTextCursor(true);
  WriteAt(6, 22, "Choose filename of pictures that have to be stored. Kosmodyn");
  WriteAt(6, 23, "names picturefiles with a up to 7 character string that ends");
  WriteAt(6, 24, "with a serial number." + std::string(38, ' '));
  WriteAt(54, 24, "_.PCX");
  // Seven characters from column 47 end at column 53, right before the "_.PCX" whose underscore
  // stands for the serial number.
  EnterPicturePrefix(47, 24, 7, session.Parameters.ParameteringFilename);
}

void ChooseDoParametering() {
  BlankDialogRows();
  SetTextCursor(false);
  WriteAt(6, 23, "Parametering for the next simulation?");
  uint8_t doParametering = session.Parameters.DoParametering ? 1 : 0;
  // The first choice gives 1, the second 0. A cancel returns before either switch is changed, and
  // "no" leaves GenerateSequence as it was.
  RunChoice("    yes   ", "    no    ", doParametering);
  if (Kit().CancelFlag) return;
  session.Parameters.DoParametering = doParametering != 0;
  if (session.Parameters.DoParametering) session.Parameters.GenerateSequence = false;  // at most one of the two is on
}

}  // namespace kd
