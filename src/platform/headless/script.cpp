/*
 * Turns the script's text into a list of events. ParseScript cuts the text into lines and gives
 * each one that is neither blank nor a remark to a LineReader of its own, which appends to the one
 * shared list. Read chooses a reader by the first word; an empty result means success, anything
 * else is the message for the user. The first message ends the parse, empties the list and is
 * reported with the line's number and text.
 */
#include "platform/headless/script.h"

#include <array>

#include "platform/cp437.h"
#include "platform/system.h"

namespace kd::headless {

namespace {

// The last cell of the 80 by 25 text screen, counted from 0. The messages in ReadCell spell out
// the same limits and have to change with them.
constexpr int MaxColumn = 79, MaxRow = 24;
constexpr int64_t MaxWaitMs = 86400000;  // one day

// The meaning of Code follows from What: a character, a scan code or a SpeedKey; Break and
// PrintScreen leave it 0.
struct NamedKey {
  std::string_view Name;
  ScriptEvent::Kind What;
  uint8_t Code;
};

// Names are matched exactly, case included: "enter" is not found here and ends as an unknown key.
constexpr NamedKey NamedKeys[] = {
    {"Enter", ScriptEvent::Key, 13},
    {"Esc", ScriptEvent::Key, 27},
    {"Space", ScriptEvent::Key, 32},
    {"Backspace", ScriptEvent::Key, 8},
    {"Tab", ScriptEvent::Key, 9},
    {"Ctrl+Y", ScriptEvent::Key, 25},
    {"F1", ScriptEvent::ExtendedKey, 59},
    {"F2", ScriptEvent::ExtendedKey, 60},
    {"F3", ScriptEvent::ExtendedKey, 61},
    {"F4", ScriptEvent::ExtendedKey, 62},
    {"F5", ScriptEvent::ExtendedKey, 63},
    {"F6", ScriptEvent::ExtendedKey, 64},
    {"F7", ScriptEvent::ExtendedKey, 65},
    {"F8", ScriptEvent::ExtendedKey, 66},
    {"F9", ScriptEvent::ExtendedKey, 67},
    {"F10", ScriptEvent::ExtendedKey, 68},
    {"Home", ScriptEvent::ExtendedKey, 71},
    {"Up", ScriptEvent::ExtendedKey, 72},
    {"PgUp", ScriptEvent::ExtendedKey, 73},
    {"Left", ScriptEvent::ExtendedKey, 75},
    {"Right", ScriptEvent::ExtendedKey, 77},
    {"End", ScriptEvent::ExtendedKey, 79},
    {"Down", ScriptEvent::ExtendedKey, 80},
    {"PgDn", ScriptEvent::ExtendedKey, 81},
    {"Ins", ScriptEvent::ExtendedKey, 82},
    {"Del", ScriptEvent::ExtendedKey, 83},
    {"Alt+F4", ScriptEvent::ExtendedKey, 107},
    {"Ctrl+Break", ScriptEvent::Break, 0},
    {"PrintScreen", ScriptEvent::PrintScreen, 0},
    {"Ctrl+F10", ScriptEvent::Speed, static_cast<uint8_t>(SpeedKey::ToggleUnpaced)},
    {"Ctrl+F11", ScriptEvent::Speed, static_cast<uint8_t>(SpeedKey::Slower)},
    {"Ctrl+F12", ScriptEvent::Speed, static_cast<uint8_t>(SpeedKey::Faster)},
};

// The scan codes of the letter keys, A to Z, as the PC keyboard sends them.
constexpr uint8_t LetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                         49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The blank-separated words of text, at most Max of them; count is the
// number found (Max + 1 when there were more).
template <size_t Max>
struct Words {
  // Views into the text that was split, so that text has to outlive them.
  std::array<std::string_view, Max> Items{};
  size_t Count = 0;
};

template <size_t Max>
Words<Max> SplitWords(std::string_view text) {
  Words<Max> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    // Blanks at the end of the text would otherwise count as one more, empty word.
    if (i == text.size()) break;
    const size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    // One word too many is counted but not stored, which lets callers refuse surplus values:
    // SplitWords<1> of "5 6 7" stops with Count 2.
    if (words.Count == Max) {
      ++words.Count;
      break;
    }
    words.Items[words.Count++] = text.substr(start, i - start);
  }
  return words;
}

// A whole number of decimal digits within 0..max.
bool ParseNumber(std::string_view text, int64_t max, int64_t& value) {
  // Without this an empty text would pass as 0.
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // Tested after each digit, so a long row of digits is refused before value can overflow. With
    // max 79, "80" passes at 8 and fails at 80; "007" is accepted as 7.
    if (value > max) return false;
  }
  return true;
}

// Reads one line and stamps its number on the events it adds. It holds only a reference to the
// list, which has to outlive it.
class LineReader {
 public:
  LineReader(std::vector<ScriptEvent>& events, int line) : events_(events), line_(line) {}

  // Adds the events of one line; on failure returns what is wrong with it.
  std::string_view Read(std::string_view text);

 private:
  std::string_view ReadKey(std::string_view name);
  std::string_view ReadType(std::string_view text);
  std::string_view ReadMouse(std::string_view word, std::string_view values);
  std::string_view ReadWait(std::string_view values);
  std::string_view ReadCell(std::string_view column, std::string_view row, ScriptEvent& event);
  ScriptEvent& Add(ScriptEvent::Kind what, uint8_t code = 0);

  std::vector<ScriptEvent>& events_;
  int line_;
};

// The reference returned points into the vector and is good only until the next event is added, so
// callers fill in further fields at once.
ScriptEvent& LineReader::Add(ScriptEvent::Kind what, uint8_t code) {
  ScriptEvent& event = events_.emplace_back();
  event.What = what;
  event.Code = code;
  event.Line = line_;
  return event;
}

std::string_view LineReader::Read(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  text.remove_prefix(start);
  size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  const std::string_view word = text.substr(0, end);
  // The rest starts after exactly one blank: keys and typed text may begin
  // with further blanks.
  const std::string_view rest = end < text.size() ? text.substr(end + 1) : std::string_view{};

  if (word == "key") return ReadKey(rest);
  if (word == "type") return ReadType(rest);
  if (word == "click" || word == "press" || word == "release" || word == "move") return ReadMouse(word, rest);
  if (word == "wait") return ReadWait(rest);
  if (word == "wheel") {
    std::string_view direction = TrimTrailingBlanks(rest);
    while (!direction.empty() && IsBlank(direction.front())) direction.remove_prefix(1);
    // Compared as a whole after trimming both ends, so a second word after the direction is
    // refused too.
    if (direction != "up" && direction != "down") return "expects up|down";
    Add(ScriptEvent::Wheel, direction == "up" ? 1 : 0);
    return {};
  }
  if (word == "idle") {
    if (SplitWords<1>(rest).Count != 0) return "idle takes no value";
    Add(ScriptEvent::Idle);
    return {};
  }
  static constexpr std::pair<std::string_view, ScriptEvent::Kind> Dumps[] = {
      {"dump-text", ScriptEvent::DumpText},         {"dump-attrs", ScriptEvent::DumpAttrs},
      {"dump-graphics", ScriptEvent::DumpGraphics}, {"dump-screen", ScriptEvent::DumpScreen},
      {"dump-title", ScriptEvent::DumpTitle},
  };
  // Only the blanks around the path are cut: a file name may contain blanks inside.
  for (const auto& [name, kind] : Dumps) {
    if (word != name) continue;
    std::string_view path = TrimTrailingBlanks(rest);
    while (!path.empty() && IsBlank(path.front())) path.remove_prefix(1);
    if (path.empty()) return "missing path";
    // The file system would end the name at a NUL: another file than the one named.
    if (path.find('\0') != std::string_view::npos) return "NUL in path";
    Add(kind).Path = std::string(path);
    return {};
  }
  return "unknown event";
}

// Tries the table of names first, then Alt with a letter, and last a single character of code page
// 437.
std::string_view LineReader::ReadKey(std::string_view name) {
  // A lone character is the key itself, a blank included.
  if (name.size() != 1) name = TrimTrailingBlanks(name);
  for (const NamedKey& key : NamedKeys) {
    if (key.Name == name) {
      Add(key.What, key.Code);
      return {};
    }
  }
  if (name.size() == 5 && name.substr(0, 4) == "Alt+") {
    // Setting bit 0x20 turns 'X' into 'x' and leaves 'x' alone; no other character lands in a..z.
    // Alt+X thus takes entry 23 of the table, scan code 45.
    const char letter = static_cast<char>(name[4] | 0x20);  // either case
    if (letter < 'a' || letter > 'z') return "unknown key";
    Add(ScriptEvent::ExtendedKey, LetterScanCodes[letter - 'a']);
    return {};
  }
  const bool asciiControl = name.size() == 1 && (static_cast<uint8_t>(name[0]) < 0x20 || name[0] == 0x7F);
  // The length is judged after the conversion, because one character can be several bytes of
  // UTF-8: "é" has two, but is one byte in code page 437.
  const std::string code = Utf8ToCp437(name);
  if (code.size() != 1 || asciiControl) return "unknown key";
  Add(ScriptEvent::Key, static_cast<uint8_t>(code[0]));
  return {};
}

// The text is not trimmed, so blanks at either end are typed as well. "type ab" adds two events,
// 97 and 98, with the same line number.
std::string_view LineReader::ReadType(std::string_view text) {
  if (text.empty()) return "missing text";
  for (char c : Utf8ToCp437(text)) Add(ScriptEvent::Key, static_cast<uint8_t>(c));
  return {};
}

std::string_view LineReader::ReadCell(std::string_view column, std::string_view row, ScriptEvent& event) {
  int64_t value = 0;
  if (!ParseNumber(column, MaxColumn, value)) return "column not in 0..79";
  event.Column = static_cast<int>(value);
  if (!ParseNumber(row, MaxRow, value)) return "row not in 0..24";
  event.Row = static_cast<int>(value);
  return {};
}

// Fills a local event and appends it only when all values are good, so a bad cell leaves nothing
// half read in the list.
std::string_view LineReader::ReadMouse(std::string_view word, std::string_view values) {
  ScriptEvent event;
  event.Line = line_;
  const bool withButtons = word == "click" || word == "press";
  // Room for the longest form, a button and a cell; a fourth word makes Count 4 and fails the
  // tests below.
  const auto words = SplitWords<3>(values);
  if (withButtons) {
    if (words.Count != 3) return "expects left|right|both COL ROW";
    const std::string_view button = words.Items[0];
    if (button == "left") event.Code = 1;
    else if (button == "right") event.Code = 2;
    else if (button == "both") event.Code = 3;
    else return "unknown button";
    if (auto error = ReadCell(words.Items[1], words.Items[2], event); !error.empty()) return error;
  } else {
    if (words.Count != 2) return "expects COL ROW";
    if (auto error = ReadCell(words.Items[0], words.Items[1], event); !error.empty()) return error;
  }
  event.What = word == "move" ? ScriptEvent::Move : word == "release" ? ScriptEvent::Release : ScriptEvent::Press;
  events_.push_back(event);
  // A click is two events: "click left 10 5" gives a Press with Code 1 at column 10, row 5, then a
  // Release at the same cell with Code 0. The list holds a copy of the press, so event can be
  // reused here.
  if (word == "click") {
    event.What = ScriptEvent::Release;
    event.Code = 0;
    event.AtOnce = true;
    events_.push_back(event);
  }
  return {};
}

std::string_view LineReader::ReadWait(std::string_view values) {
  const auto words = SplitWords<1>(values);
  int64_t milliseconds = 0;
  // The count is tested first, so ParseNumber runs only on a lone word. A wait of 0 is accepted.
  if (words.Count != 1 || !ParseNumber(words.Items[0], MaxWaitMs, milliseconds)) return "expects MS in 0..86400000";
  Add(ScriptEvent::Wait).Milliseconds = milliseconds;
  return {};
}

}  // namespace

ParsedScript ParseScript(std::string_view text) {
  ParsedScript script;
  int lineNumber = 0;
  while (!text.empty()) {
    // Counted before blank lines and remarks are skipped, so the numbers agree with those of a
    // text editor.
    ++lineNumber;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line end uses up the whole text; otherwise the "\n" goes too, and the
    // loop ends because each pass shortens the text.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    // A '#' starts a remark only as the first non-blank character: "key #" is the key itself.
    if (first == line.size() || line[first] == '#') continue;

    const std::string_view problem = LineReader(script.Events, lineNumber).Read(line);
    if (!problem.empty()) {
      // Events of earlier lines are dropped, so a script with an error never comes back in part.
      script.Events.clear();
      script.Error =
          "script line " + std::to_string(lineNumber) + ": " + std::string(problem) + " '" + std::string(line) + "'";
      return script;
    }
  }
  return script;
}

}  // namespace kd::headless
