/*
 * Lets the user load and save parameter files by way of a five-column list of the .SIM files found
 * by a directory search. Both dialogs start with BuildSimFileList, which fills session.SimFileList
 * and session.SimFileRealName from index 1, the same index meaning the same file in both. The Open
 * dialog then loops: the entry at session.ListSelection is marked, an input is awaited, and
 * HandleListInput moves the selection or ends the loop. The Save dialog only shows the list and
 * asks for a name. Both end a successful transfer by passing the file's name to NameLoadedFile.
 */
#include "app/files/parameter_dialogs.h"

#include <algorithm>

#include "ui/help_viewer.h"
#include "app/files/parameter_file.h"
#include "platform/console.h"
#include "platform/system.h"
#include "app/screens/config.h"
#include "app/window_status.h"
#include "ui/dialogs.h"
#include "app/commands.h"
#include "ui/screen.h"

namespace kd {

namespace {

constexpr int ListColumns = 5;
// Twelve characters of a padded name, a blank on either side for the highlight bar, and one column
// of gap.
constexpr int CellWidth = 15;

std::string Blanks(int n) { return std::string(n, ' '); }

// Rounds up, so it also gives the row of entry k: entry 5 is in row (5 + 4) / 5 = 1, entry 6 in
// row 2.
int RowsOf(int count) { return (count + ListColumns - 1) / ListColumns; }

// Rows, columns and entries all count from 1: row 2, column 3 is entry 5 + 3 = 8.
int EntryIndex(const ListPosition& p) { return (p.Row - 1) * ListColumns + p.Column; }

// firstRow is the row above the list, since RowsOf gives at least 1. With firstRow 8, entry 7 goes
// to column 4 + 15 * 1 = 19, row 8 + 2 = 10.
void WriteEntries(int count, int firstRow) {
  for (int k = 1; k <= count; ++k)
    WriteAt(4 + CellWidth * ((k - 1) % ListColumns), firstRow + RowsOf(k), session.SimFileList[k]);
}

// The bar starts one column left of the name and must use the same base row, 8, as the Open
// dialog's WriteEntries call. A selection past the last entry draws nothing.
void WriteSelection(int count, uint8_t attribute) {
  if (EntryIndex(session.ListSelection) > count) return;
  SetTextAttr(attribute);
  WriteAt(3 + CellWidth * (session.ListSelection.Column - 1), 8 + session.ListSelection.Row,
          " " + session.SimFileList[EntryIndex(session.ListSelection)] + " ");
  SetTextAttr(Kit().Colors.NormalAttr);
}

// A remainder of 0 means a full last row: 10 entries end at row 2, column 5, while 12 end at row
// 3, column 2.
void SelectLast(int count) {
  session.ListSelection.Row = RowsOf(count);
  session.ListSelection.Column = count % ListColumns == 0 ? ListColumns : count % ListColumns;
}

void WaitForAcknowledgement() {
  WaitAndSwallowInput();
  WaitButtonRelease();
}

// Whether the search finds a file of the name: also one beyond the entries
// that the list holds.
bool SimFileExists(const std::string& name) {
  // AnyFile makes a folder of that name count as existing too.
  SearchRecord record;
  const bool found = FindFirst(name + ".SIM", AnyFile, record) == 0;
  FindClose(record);
  return found;
}

enum class ListOutcome { Left, Chosen };

// One key or click of the Open list; true when the dialog is finished.
bool HandleListInput(int count, ListOutcome& outcome) {
  ListPosition& p = session.ListSelection;
  if (KeyPressed()) {
    const uint8_t key = ReadKey();
    if (key == KeyEsc) {
      outcome = ListOutcome::Left;
      return true;
    }
    if (key == KeyEnter) {
      outcome = ListOutcome::Chosen;
      return true;
    }
    // A special key arrives as 0 followed by its scan code, which the next ReadKey takes. Other
    // plain keys change nothing.
    if (key != 0) return false;
    switch (ReadKey()) {
      case ScanUp: p.Row = std::max(1, p.Row - 1); break;
      case ScanDown:
        // Moves only if an entry lies directly below: with 7 entries, column 3 of row 1 stays, as
        // 3 + 5 is past the end.
        if (EntryIndex(p) + ListColumns <= count) ++p.Row;
        break;
      case ScanLeft: p.Column = std::max(1, p.Column - 1); break;
      case ScanRight:
        if (p.Column < ListColumns && EntryIndex(p) + 1 <= count) ++p.Column;
        break;
      case ScanHome: p = ListPosition{}; break;
      case ScanEnd: SelectLast(count); break;
      case ScanPgUp: p.Row = 1; break;
      // The lowest row that has an entry in this column: with 12 entries, column 2 leads to row 3,
      // but column 3 to row 2. It relies on the column not exceeding count.
      case ScanPgDn: p.Row = (count - p.Column) / ListColumns + 1; break;
      case ScanF1: ShowContextHelpHere(); break;
      default: break;
    }
    return false;
  }
  if (Kit().LastMouseEvent.Buttons == 2) {
    outcome = ListOutcome::Left;
    return true;
  }
  // A left click: on an entry's cell it opens that entry at once.
  const int column = Kit().LastMouseEvent.Column + 1, row = Kit().LastMouseEvent.Row + 1;
  // Offset 0 is the left blank of the first bar. Column 20 gives offset 17, thus cell column 2; a
  // remainder of 14 is the gap between cells and hits nothing.
  const int listRow = row - 8, offset = column - 3;
  if (listRow >= 1 && listRow <= RowsOf(count) && offset >= 0 && offset % CellWidth < 14) {
    const ListPosition hit{offset / CellWidth + 1, listRow};
    // Leaves out the space right of the fifth column and the empty cells of the last row.
    if (hit.Column <= ListColumns && EntryIndex(hit) <= count) {
      p = hit;
      outcome = ListOutcome::Chosen;
      return true;
    }
  }
  if (PointerOnHelpLabel()) ShowContextHelpHere();
  return false;
}

}  // namespace

// Pads before the last four characters, which are taken as the extension, to the 12 characters of
// an 8.3 name. Longer names and those under four characters stay as they are.
std::string DisplayFormOfName(const std::string& name) {
  if (name.size() >= 12 || name.size() < 4) return name;
  return name.substr(0, name.size() - 4) + Blanks(static_cast<int>(12 - name.size())) + name.substr(name.size() - 4);
}

std::string NameOfEntry(const std::string& entry) {
  if (entry.size() < 4) return entry;
  std::string stem = entry.substr(0, entry.size() - 4);
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  return stem + entry.substr(entry.size() - 4);
}

void NameLoadedFile(const std::string& name) {
  session.LoadedFileName = name;
  ShowProgramStatus();
}

// Returns the first search's result, because the result that ends the loop is normally just "no
// more files". Matches beyond SimFileListSize are left out of the list.
int BuildSimFileList(int& count) {
  count = 0;
  SearchRecord record;
  // Every attribute, folders too: a folder is listed and fails when opened
  // or saved over. FIFOs, sockets and devices the search never finds.
  int result = FindFirst("*.SIM", AnyFile, record);
  const int first = result;
  while (result == 0 && count < SimFileListSize) {
    session.SimFileList[++count] = DisplayFormOfName(record.Name);
    session.SimFileRealName[count] = record.RealName;
    result = FindNext(record);
  }
  FindClose(record);
  return first;
}

void OpenParametersDialog() {
  SetHelpTopic(HelpTopic::Open);
  ClearWorkArea();
  WriteAt(4, 5, "OPEN PARAMETERS");
  WriteAt(4, 24, "Please wait...");

  int count = 0;
  const int result = BuildSimFileList(count);
  if (result != 0) {
    const bool none = result == DosFileNotFound || result == DosNoMoreFiles;
    WriteAt(4, 24, none ? "No simulation parameters are saved!" : "Error in accessing drive!");
    WaitForAcknowledgement();
    return;
  }

  SetTextCursor(false);
  WriteEntries(count, 8);
  WriteAt(4, 7, "Choose simulation (Quit with Esc):");
  WriteAt(4, 24, Blanks(14));
  // A selection remembered from a longer list moves to the last entry.
  if (EntryIndex(session.ListSelection) > count) SelectLast(count);

  ListOutcome outcome = ListOutcome::Left;
  while (true) {
    // The mark is removed before the input is handled, because handling may move the selection and
    // the old cell could no longer be found.
    WriteSelection(count, Kit().Colors.HighlightAttr);
    WaitForInput();
    WriteSelection(count, Kit().Colors.NormalAttr);
    if (HandleListInput(count, outcome)) break;
  }
  // WaitForInput has already waited for the click's release.
  WriteSelection(count, Kit().Colors.HighlightAttr);

  SetTextCursor(true);
  WriteAt(4, 24, Blanks(40));
  WriteAt(4, 24, "Please wait...");
  if (outcome != ListOutcome::Chosen) return;
  const std::string& entry = session.SimFileList[EntryIndex(session.ListSelection)];
  // The file is opened by its real name; the padded list text serves only for display.
  if (!ReadParameterFile(session.SimFileRealName[EntryIndex(session.ListSelection)])) {
    WriteAt(4, 24, "Error reading " + entry);
    WaitForAcknowledgement();
    return;
  }
  NameLoadedFile(NameOfEntry(entry));
}

void SaveParametersDialog() {
  SetHelpTopic(HelpTopic::Save);
  ClearWorkArea();
  WriteAt(4, 5, "SAVE PARAMETERS");
  WriteAt(2, 6, "  Type name of file, parameters have to be saved in.");
  WriteAt(2, 7, "  (Quit with Esc)");
  WriteAt(2, 8, "  Filename:              .SIM");
  WriteAt(4, 24, "Please wait...");

  int count = 0;
  const int result = BuildSimFileList(count);
  // Finding no files does not end the dialog: after the message is acknowledged the user can still
  // type a name. Only a drive error returns.
  if (result == DosFileNotFound || result == DosNoMoreFiles) {
    WriteAt(4, 24, "No simulation parameters found!");
    WaitForAcknowledgement();
    count = 0;
  } else if (result != 0) {
    WriteAt(4, 24, "Error in accessing drive!");
    WaitForAcknowledgement();
    WriteAt(4, 24, Blanks(34));
    return;
  } else {
    WriteEntries(count, 9);
    WriteAt(4, 24, Blanks(15));
  }

  SetTextAttr(Kit().Colors.HighlightAttr);
  const std::string name = EditLine(19, 8, FileNameChars(), 8);
  SetTextAttr(Kit().Colors.NormalAttr);
  if (Kit().CancelFlag || name.empty()) return;

  WriteAt(4, 24, Blanks(48));
  // The name must not exceed 8 characters here, as a negative count would become a huge string
  // length.
  const std::string filled = name + Blanks(8 - static_cast<int>(name.size()));
  const bool exists = SimFileExists(name);
  uint8_t overwrite = 1;
  if (exists) {
    WriteAt(4, 23, "File " + filled + ".SIM already exists!   Overwrite?");
    // Both flags must be cleared first: a DoneFlag left set would skip the question and, with
    // overwrite preset to 1, replace the file unasked.
    Kit().DoneFlag = false;
    Kit().CancelFlag = false;
    SetTextCursor(false);
    while (!Kit().DoneFlag) {
      DrawChoice("  yes   ", "   no   ", overwrite);
      ChoiceInput(overwrite, 8, 8);
    }
    SetTextAttr(Kit().Colors.NormalAttr);
  }
  WriteAt(4, 23, Blanks(60));
  WriteAt(4, 24, Blanks(60));
  SetTextCursor(true);
  if (exists && (Kit().CancelFlag || overwrite != 1)) return;

  WriteAt(4, 24, "Please wait...");
  if (!WriteParameterFile(name + ".SIM")) {
    WriteAt(4, 24, "Error in writing " + name + ".SIM!");
    WaitForAcknowledgement();
    return;
  }
  // Named as the Open list will show it.
  SearchRecord record;
  const bool found = FindFirst(name + ".SIM", FilesOnly, record) == 0;
  FindClose(record);
  // If the search finds nothing, the typed name with its extension is used instead.
  NameLoadedFile(found ? record.Name : name + ".SIM");
}

}  // namespace kd
