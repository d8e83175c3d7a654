// The SEQUENCE screen beside its menu, its three dialogs, and the choice of
// colour or black-and-white pictures.
#include <string>

#include "app/commands.h"
#include "app/pictures/pcx.h"
#include "app/pictures/sequence.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "platform/system.h"
#include "app/screens/config.h"
#include "engine/parameters.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

namespace kd {
namespace {

// Numbering starts at 1 with three digits: prefix "ABC" gives "ABC001.PCX ... ABC005.PCX" for a
// count of 5, the first name alone for 1, and a dash for 0.
std::string SequenceNames(int count, const std::string& prefix) {
  if (count == 0) return "-";
  const std::string first = NumberedPictureName(prefix, 1, 3);
  if (count == 1) return first;
  return first + " ... " + NumberedPictureName(prefix, count, 3);
}

}  // namespace

void ShowSequenceScreen() {
  SetHelpTopic(HelpTopic::Sequence);
  // CheckSequencePicture spaces the pictures of a run by this working count, not by the parameter
  // itself.
  session.WorkingPictureCount = session.Parameters.NumberOfPictures;
  SetTextCursor(false);
  WriteAt(11, 5, "GENERATE SEQUENCE OF PICTURES");
  // Within this window each line end returns to column 35, so the three values stand below one
  // another, with an empty row between them.
  SetWindow(35, 11, 70, 22);
  HidePointer();
  WriteInt(session.Parameters.NumberOfPictures);
  WriteLineEnd();
  WriteLineEnd();
  WriteText(SequenceNames(session.Parameters.NumberOfPictures, session.Parameters.SequenceFilename));
  WriteLineEnd();
  WriteLineEnd();
  WriteText(session.Parameters.GenerateSequence ? "yes" : "no");
  ShowPointer();
  SetWindow(1, 1, TextColumns, TextRows);
}

// The free space divided by the size of one picture gives the number that fits; the accepted range
// reaches up to three times that number. If 50 fit and the run has 1000 steps, the range is 3 ...
// 150.
void ChooseNumberOfPictures() {
  SetHelpTopic(HelpTopic::Sequence);
  WriteAt(6, 24, "Please wait...");
  // The size depends on the display mode and on the colour setting, so changing either one changes
  // how many pictures fit.
  const int required = PcxRequiredKilobytes(session.Parameters.DisplayOfParticles == DisplayMode::Tails,
                                            session.Parameters.BlackWhitePictures);
  const int32_t freeBytes = DiskFree();
  // A negative result means that the drive could not be read; the number of pictures then stays as
  // it was.
  if (freeBytes < 0) {
    WriteAt(6, 24, "Error in accessing drive!");
    WaitAndSwallowInput();
    WaitButtonRelease();
    return;
  }
  int fitting = freeBytes / 1024 / required;
  if (fitting > session.Parameters.NumberOfSteps) fitting = session.Parameters.NumberOfSteps;
  // 999 is the highest number that the three digits in the file names can hold.
  if (fitting > 999) fitting = 999;
  int upper = 3 * fitting;
  if (upper > 999) upper = 999;
  if (upper > session.Parameters.NumberOfSteps) upper = session.Parameters.NumberOfSteps;
  int lower = 3;
  // With no room for a picture, or fewer than 3 steps, the range shrinks to 0 ... 0. One fitting
  // picture still gives 3 ... 3.
  if (upper < 3) lower = upper = 0;

  // Fourteen spaces cover "Please wait..." exactly.
  WriteAt(6, 24, std::string(14, ' '));
  WriteAt(6, 19, "Choose number of pictures to generate:");
  WriteAt(6, 21, "There is enough memory to store " + FormatInt(fitting) + " pictures.");
  WriteAt(6, 23, FormatInt(lower) + " ... " + FormatInt(upper));
  EnterInteger(static_cast<int16_t>(lower), static_cast<int16_t>(upper), session.Parameters.NumberOfPictures, 35, 23);
}

// The entry takes columns 28 to 32, directly before the "___.PCX" at column 33, whose underscores
// stand for the three digits.
void ChooseSequenceFilename() {
  SetHelpTopic(HelpTopic::Sequence);
  WriteAt(6, 18, "Choose filename of pictures:");
  WriteAt(6, 20, "Kosmodyn names pictures with up to five characters");
  WriteAt(6, 21, "you choose and ends with serial numbers.");
  WriteAt(6, 23, "(Quit with Esc)");
  WriteAt(33, 23, "___.PCX");
  EnterPicturePrefix(28, 23, 5, session.Parameters.SequenceFilename);
}

// The highlight colours hold only for the entry; the normal ones are set again on the way out,
// whether or not the prefix changed.
void EnterPicturePrefix(int x, int y, int maxLength, std::string& prefix) {
  SetTextAttr(Kit().Colors.HighlightAttr);
  const std::string name = EditLine(x, y, FileNameChars(), maxLength);
  WaitButtonRelease();
  if (!name.empty()) prefix = name;
  SetTextAttr(Kit().Colors.NormalAttr);
}

void ChooseGenerateSequence() {
  SetHelpTopic(HelpTopic::Sequence);
  SetTextCursor(false);
  WriteAt(6, 21, "Should the next simulation generate a sequence of pictures?");
  // The dialog works on a copy, so a cancel leaves both settings untouched. The first text stands
  // for 1, the second for 0.
  uint8_t generate = session.Parameters.GenerateSequence ? 1 : 0;
  RunChoice("   yes    ", "    no    ", generate);
  if (Kit().CancelFlag) return;
  session.Parameters.GenerateSequence = generate != 0;
  // StartSimulation looks at DoParametering first, so with a series defined it would run that
  // instead of the sequence. Answering "no" leaves DoParametering as it is.
  if (session.Parameters.GenerateSequence) session.Parameters.DoParametering = false;  // at most one of the two is on
}

// SavePicture reads this setting at each save, so a change holds from the next picture on. It also
// alters the picture size that ChooseNumberOfPictures reckons with.
void ChoosePictureColors() {
  SetHelpTopic(HelpTopic::ColorPictures);
  ClearWorkArea();
  HidePointer();
  WriteAt(6, 5, "NUMBER OF COLORS IN PICTURES");
  WriteAt(6, 10, "Choose type of pictures for saving:");
  WriteAt(6, 11, "black&white or colored");
  WriteAt(6, 14, "The setting influences saving of pictures in SEQUENCE and");
  WriteAt(6, 15, "PARAMETERING and saving of pictures during simulation");
  WriteAt(6, 16, "with the P key.");
  ShowPointer();
  uint8_t blackWhite = session.Parameters.BlackWhitePictures ? 1 : 0;
  RunChoice("black&white", "  colored ", blackWhite);
  if (!Kit().CancelFlag) session.Parameters.BlackWhitePictures = blackWhite != 0;
}

}  // namespace kd
