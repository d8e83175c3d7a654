#include "ui/dialogs.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/console.h"
#include "platform/mouse.h"
#include "ui/help_viewer.h"
#include "ui/screen.h"

namespace kd {

namespace {

constexpr int NumberFieldWidth = 10;

CharSet CharsOf(std::string_view chars) {
  CharSet set;
  for (const char ch : chars) set.set(static_cast<uint8_t>(ch));
  return set;
}

// The cells of a choice option (two blanks, the text, two blanks), in
// 0-based pointer columns from the option's centre column.
bool PointerOnOption(int centre, int length) {
  const int half = length / 2 - (length % 2 == 0 ? 1 : 0);
  return MouseInRect(centre - length / 2, centre + 4 + half, 23, 23);
}

// Waits for an allowed key (mapped if only its mapped form is allowed) or a
// single mouse button held down; disallowed keys are dropped. Returns the key,
// or -1 for the mouse.
int WaitForEntryKey(const CharSet& allowed) {
  for (;;) {
    PollMouseEvent();
    if (KeyPressed()) {
      uint8_t key = ReadKey();
      if (!allowed[key] && allowed[MapEntryChar(key)]) key = MapEntryChar(key);
      if (allowed[key]) return key;
      continue;
    }
    if (Kit().LastMouseEvent.Buttons == 1 || Kit().LastMouseEvent.Buttons == 2) return -1;
  }
}

void ContextHelpInField() {
  ShowContextHelpHere();
  SetTextCursor(true);
  SetTextAttr(Kit().Colors.HighlightAttr);
}

// Asks until the text converts and lies within the limits; an empty text
// (Enter on an empty field or Esc) stands for the old value. Nothing but an
// accepted value reaches the caller's variable.
template <typename Number, typename Parse>
void EnterNumber(Number lower, Number upper, Number& value, int x, int y, Parse parse) {
  const Number old = value;
  Number candidate = old;
  bool accepted = false;
  while (!accepted) {
    SetTextAttr(Kit().Colors.HighlightAttr);
    BlankField(x, y);
    const std::string text = EditLine(x, y, NumberChars(), NumberFieldWidth);
    bool valid = true;
    if (text.empty()) candidate = old;
    else valid = parse(text, candidate);
    accepted = valid && lower <= candidate && candidate <= upper;
  }
  value = candidate;
  WaitButtonRelease();
  SetTextAttr(Kit().Colors.NormalAttr);
  BlankField(x, y);
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

CharSet NumberChars() { return CharsOf("-.0123456789"); }

CharSet FileNameChars() { return CharsOf("!#$%&'()-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_{}~"); }

uint8_t MapEntryChar(uint8_t ch) {
  switch (ch) {
    case ',': return '.';
    case 129: return 154;  // u umlaut
    case 132: return 142;  // a umlaut
    case 148: return 153;  // o umlaut
    default: break;
  }
  if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 'a' + 'A');
  return ch;
}

std::string EditLine(int x, int y, CharSet allowed, int maxLength) {
  maxLength = std::clamp(maxLength, 1, 255);
  for (const int control : {0, int{KeyBackspace}, int{KeyEnter}, int{KeyCtrlY}, int{KeyEsc}}) allowed.set(control);
  std::string text;
  std::size_t p = 0;  // characters before the cursor
  const std::size_t limit = static_cast<std::size_t>(maxLength);
  Kit().CancelFlag = false;
  bool finished = false;
  while (!finished && !Kit().CancelFlag) {
    // Typing into a full field makes it one character too long: the cut
    // pushes the last character out.
    if (text.size() > limit) text.resize(limit);
    HidePointer();
    GotoXY(x, y);
    WriteText(text);
    WriteText(std::string(limit - text.size(), ' '));
    ShowPointer();
    GotoXY(x + static_cast<int>(p), y);

    const int key = WaitForEntryKey(allowed);
    if (key < 0) {
      if (Kit().LastMouseEvent.Buttons == 2) {
        Kit().CancelFlag = true;
      } else if (PointerOnHelpLabel()) {
        // The help viewer acts on a button still held, and its own quit
        // label lies under this one: it opens only after the release.
        WaitButtonRelease();
        ContextHelpInField();
      }
      continue;
    }
    switch (key) {
      case KeyEnter: finished = true; break;
      case KeyEsc: Kit().CancelFlag = true; break;
      case KeyBackspace:
        if (p > 0) text.erase(--p, 1);
        break;
      case KeyCtrlY:
        text.clear();
        p = 0;
        break;
      case 0:
        switch (ReadKey()) {
          case ScanLeft:
            if (p > 0) --p;
            break;
          case ScanRight:
            if (p < text.size()) ++p;
            break;
          case ScanHome: p = 0; break;
          case ScanEnd: p = text.size(); break;
          case ScanDel:
            if (p < text.size()) text.erase(p, 1);
            break;
          case ScanF1: ContextHelpInField(); break;
          default: break;
        }
        break;
      default:
        text.insert(p, 1, static_cast<char>(key));
        if (p < limit) ++p;
        break;
    }
  }
  return Kit().CancelFlag ? std::string() : text;
}

void BlankField(int x, int y) {
  WriteAt(x, y, std::string(NumberFieldWidth, ' '));
  GotoXY(x, y);
}

// Decimal numbers: an optional minus, digits, an optional point with digits.
// A point without digits before it (".5") or after it ("5.") is accepted as
// the ordinary decimal it reads as; at least one digit is needed.
bool ParseReal(const std::string& text, float& value) {
  std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
  int digits = 0, points = 0;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) ++digits;
    else if (text[i] == '.' && points == 0) ++points;
    else return false;
  }
  if (digits == 0) return false;
  // Rounded once, straight to the nearest float; out of the float range fails.
  float parsed = 0;
#ifndef __cpp_lib_to_chars
  // A C++ library without from_chars for reals (the WebAssembly one): strtof
  // rounds the same way once, and the text is already known to be a plain decimal.
  char* end = nullptr;
  errno = 0;
  parsed = std::strtof(text.c_str(), &end);
  if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(parsed)) return false;
#else
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::fixed);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(parsed)) return false;
#endif
  value = parsed;
  return true;
}

bool ParseInteger(const std::string& text, int16_t& value) {
  std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
  if (i == text.size() || text.size() - i > 10) return false;
  long long parsed = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
    parsed = parsed * 10 + (text[i] - '0');
  }
  if (text[0] == '-') parsed = -parsed;
  if (parsed < -32768 || parsed > 32767) return false;
  value = static_cast<int16_t>(parsed);
  return true;
}

void EnterReal(float lower, float upper, float& value, int x, int y) {
  EnterNumber(lower, upper, value, x, y, ParseReal);
}

void EnterInteger(int16_t lower, int16_t upper, int16_t& value, int x, int y) {
  EnterNumber(lower, upper, value, x, y, ParseInteger);
}

void DrawChoice(const std::string& left, const std::string& right, uint8_t value) {
  HidePointer();
  GotoXY(25 - static_cast<int>(left.size()) / 2, 24);
  SetTextAttr(value != 0 ? Kit().Colors.HighlightAttr : Kit().Colors.NormalAttr);
  WriteText("  " + left + "  ");
  GotoXY(55 - static_cast<int>(right.size()) / 2, 24);
  SetTextAttr(value != 0 ? Kit().Colors.NormalAttr : Kit().Colors.HighlightAttr);
  WriteText("  " + right + "  ");
  ShowPointer();
}

void ChoiceInput(uint8_t& value, int leftLength, int rightLength) {
  WaitForInput();
  if (KeyPressed()) {
    switch (ReadKey()) {
      case KeyEnter: Kit().DoneFlag = true; return;
      case KeyEsc: Kit().DoneFlag = Kit().CancelFlag = true; return;
      case 0: break;
      default: return;
    }
    switch (ReadKey()) {
      case ScanRight:
      case ScanDown:
      case ScanUp:
      case ScanLeft: value = value == 0 ? 1 : 0; break;
      case ScanPgUp:
      case ScanHome: value = 1; break;
      case ScanPgDn:
      case ScanEnd: value = 0; break;
      case ScanF1: ShowContextHelpHere(); break;
      default: break;
    }
    return;
  }
  if (Kit().LastMouseEvent.Buttons == 2) {
    Kit().DoneFlag = Kit().CancelFlag = true;
    return;
  }
  if (PointerOnOption(24, leftLength)) {
    value = 1;
    Kit().DoneFlag = true;
  } else if (PointerOnOption(54, rightLength)) {
    value = 0;
    Kit().DoneFlag = true;
  } else if (PointerOnHelpLabel()) {
    ShowContextHelpHere();
  }
}

void RunChoice(const std::string& left, const std::string& right, uint8_t& value) {
  Kit().DoneFlag = false;
  Kit().CancelFlag = false;
  SetTextCursor(false);
  do {
    DrawChoice(left, right, value);
    ChoiceInput(value, static_cast<int>(left.size()), static_cast<int>(right.size()));
  } while (!Kit().DoneFlag);
  SetTextAttr(Kit().Colors.NormalAttr);
  SetTextCursor(true);
}

}  // namespace kd
