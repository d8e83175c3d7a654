// The headless script: one event a line (keys, typed text, mouse events,
// waits, idle marks and screen dumps), read into a list of events before the
// program starts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kd::headless {

struct ScriptEvent {
  enum Kind : uint8_t {
    Key,          // Code: an ordinary key
    ExtendedKey,  // Code: the scan code after the 0
    Break,        // Ctrl+Break
    PrintScreen,
    Speed,    // Code: the SpeedKey of Ctrl+F11, Ctrl+F12 or Ctrl+F10
    Press,    // Code: the buttons pressed (1 left, 2 right, 3 both) at Column, Row
    Release,  // all buttons, at Column, Row
    Move,
    Wheel,  // Code: 1 a notch up, 0 a notch down; taken as keys at a key test
    Wait,   // Milliseconds
    Idle,
    DumpText,  // Path
    DumpAttrs,
    DumpGraphics,
    DumpScreen,
    DumpTitle,
  };
  Kind What = Key;
  uint8_t Code = 0;
  int Column = 0, Row = 0;
  int64_t Milliseconds = 0;
  std::string Path;
  int Line = 0;  // 1-based line of the script
  // The release of a click: it follows its press at the next poll, so that
  // the program sees a quick click and no held button in between.
  bool AtOnce = false;
};

inline bool IsInputEvent(ScriptEvent::Kind kind) { return kind <= ScriptEvent::Wheel; }
inline bool IsDumpEvent(ScriptEvent::Kind kind) { return kind >= ScriptEvent::DumpText; }

struct ParsedScript {
  std::vector<ScriptEvent> Events;
  std::string Error;  // empty when the whole script was understood
};

// Reads the whole script. The first line that is not understood stops it with
// an error naming the line: "script line 7: unknown event 'kye Enter'".
// Dump paths are kept as written; the backend resolves relative ones.
// Lines may hold any bytes; a NUL inside a dump path makes the line malformed.
ParsedScript ParseScript(std::string_view text);

}  // namespace kd::headless
