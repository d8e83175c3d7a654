// The headless script reader: every kind of line, the events it gives, and
// the errors that name the line.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/script.h"

namespace kd::headless {
namespace {

// The events in a short readable form: "key 13", "ext 59", "press 1 3 4" ...
std::string Describe(const ParsedScript& script) {
  // An error hides any events read before it, so the error cases compare the message alone.
  if (!script.Error.empty()) return "error: " + script.Error;
  std::string out;
  for (const ScriptEvent& e : script.Events) {
    if (!out.empty()) out += ", ";
    // Built for every event, but only press, release and move add it.
    const std::string cell = " " + std::to_string(e.Column) + " " + std::to_string(e.Row);
    // There is no default: a kind without a case here would leave an empty entry between the
    // commas.
    switch (e.What) {
      case ScriptEvent::Key: out += "key " + std::to_string(e.Code); break;
      case ScriptEvent::ExtendedKey: out += "ext " + std::to_string(e.Code); break;
      case ScriptEvent::Break: out += "break"; break;
      case ScriptEvent::PrintScreen: out += "print"; break;
      case ScriptEvent::Speed: out += "speed " + std::to_string(e.Code); break;
      case ScriptEvent::Press: out += "press " + std::to_string(e.Code) + cell; break;
      // A click gives a release with AtOnce set, a line of its own gives one without it; the
      // wording keeps the two apart.
      case ScriptEvent::Release: out += (e.AtOnce ? "quick release" : "release") + cell; break;
      case ScriptEvent::Move: out += "move" + cell; break;
      case ScriptEvent::Wheel: out += e.Code ? "wheel up" : "wheel down"; break;
      case ScriptEvent::Wait: out += "wait " + std::to_string(e.Milliseconds); break;
      case ScriptEvent::Idle: out += "idle"; break;
      // The brackets make blanks at either end of a path visible. For "dump-screen  s .png " the
      // result is [s .png]: outer blanks go, the inner one stays.
      case ScriptEvent::DumpText: out += "text[" + e.Path + "]"; break;
      case ScriptEvent::DumpAttrs: out += "attrs[" + e.Path + "]"; break;
      case ScriptEvent::DumpGraphics: out += "graphics[" + e.Path + "]"; break;
      case ScriptEvent::DumpScreen: out += "screen[" + e.Path + "]"; break;
      case ScriptEvent::DumpTitle: out += "title[" + e.Path + "]"; break;
    }
  }
  return out;
}

// Shared by both tables. Expected is the text from Describe, or, for the errors, that text without
// its "error: " prefix.
struct Case {
  const char* Script;
  const char* Expected;
};

TEST(HeadlessScript, Lines) {
  // One blank separates the word from its value, and for key and type the rest counts: "type  #é"
  // gives the second blank as 32, then 35 and 130. Characters outside ASCII become their code page
  // numbers, so ä is 132. A click is one line but two events, and a '#' starts a comment only
  // where the line's first visible character is.
  const Case cases[] = {
      {"key a", "key 97"},
      {"key ,", "key 44"},
      {"key #", "key 35"},
      {"key  ", "key 32"},  // a lone blank is the key itself
      {"key ä", "key 132"},
      {"key ☺", "key 1"},
      {"key €", "key 63"},  // no code in the page: '?'
      {"key Enter\nkey Esc\nkey Space\nkey Backspace\nkey Tab\nkey Ctrl+Y",
       "key 13, key 27, key 32, key 8, key 9, key 25"},
      {"key F1\nkey F10\nkey Home\nkey Up\nkey PgUp\nkey Left", "ext 59, ext 68, ext 71, ext 72, ext 73, ext 75"},
      {"key Right\nkey End\nkey Down\nkey PgDn\nkey Ins\nkey Del", "ext 77, ext 79, ext 80, ext 81, ext 82, ext 83"},
      {"key Alt+Q\nkey Alt+i\nkey Alt+A\nkey Alt+M\nkey Alt+F4", "ext 16, ext 23, ext 30, ext 50, ext 107"},
      {"key Ctrl+Break\nkey PrintScreen", "break, print"},
      // The speed keys: slower, faster, as fast as the host can.
      {"key Ctrl+F11\nkey Ctrl+F12\nkey Ctrl+F10", "speed 0, speed 1, speed 2"},
      {"key Enter  \r", "key 13"},  // trailing blanks and CR
      {"type ab c", "key 97, key 98, key 32, key 99"},
      {"type  #é", "key 32, key 35, key 130"},
      {"click left 0 0", "press 1 0 0, quick release 0 0"},
      {"click right 79 24\npress both 10 5", "press 2 79 24, quick release 79 24, press 3 10 5"},
      {"release 3 4\nmove  7   8 ", "release 3 4, move 7 8"},
      {"wait 0\nwait 86400000\nidle", "wait 0, wait 86400000, idle"},
      {"wheel up\nwheel down\nwheel \t up \r", "wheel up, wheel down, wheel up"},
      {"dump-text a.txt\ndump-attrs /tmp/b\ndump-graphics g.png\ndump-screen  s .png \ndump-title t.txt",
       "text[a.txt], attrs[/tmp/b], graphics[g.png], screen[s .png], title[t.txt]"},
      {"# comment\n\n   \t\n  # indented comment\r\n  key x", "key 120"},
      {"", ""},
  };
  // Each script is parsed on its own, so no state passes from one case to the next. The script is
  // added to the message because several cases expect similar events.
  for (const Case& c : cases) EXPECT_EQ(Describe(ParseScript(c.Script)), c.Expected) << "script: " << c.Script;
}

TEST(HeadlessScript, ErrorsNameTheLine) {
  const Case cases[] = {
      {"key a\n\n# x\n\n\n\nkye Enter", "script line 7: unknown event 'kye Enter'"},
      {"key Enterr", "script line 1: unknown key 'key Enterr'"},
      {"key ab", "script line 1: unknown key 'key ab'"},
      {"key", "script line 1: unknown key 'key'"},
      {"key \t", "script line 1: unknown key 'key \t'"},
      {"key Alt+1", "script line 1: unknown key 'key Alt+1'"},
      {"key enter", "script line 1: unknown key 'key enter'"},
      {"type", "script line 1: missing text 'type'"},
      {"click middle 1 1", "script line 1: unknown button 'click middle 1 1'"},
      {"click left 80 0", "script line 1: column not in 0..79 'click left 80 0'"},
      {"press left 0 25", "script line 1: row not in 0..24 'press left 0 25'"},
      {"move -1 0", "script line 1: column not in 0..79 'move -1 0'"},
      {"move 1", "script line 1: expects COL ROW 'move 1'"},
      {"release 1 2 3", "script line 1: expects COL ROW 'release 1 2 3'"},
      {"click left 1", "script line 1: expects left|right|both COL ROW 'click left 1'"},
      {"wait 86400001", "script line 1: expects MS in 0..86400000 'wait 86400001'"},
      {"wait 99999999999999999999999", "script line 1: expects MS in 0..86400000 'wait 99999999999999999999999'"},
      {"wait 1.5", "script line 1: expects MS in 0..86400000 'wait 1.5'"},
      {"idle now", "script line 1: idle takes no value 'idle now'"},
      {"wheel", "script line 1: expects up|down 'wheel'"},
      {"wheel left", "script line 1: expects up|down 'wheel left'"},
      {"wheel up 2", "script line 1: expects up|down 'wheel up 2'"},
      {"wheel Up", "script line 1: expects up|down 'wheel Up'"},
      {"dump-text   ", "script line 1: missing path 'dump-text   '"},
      {"key a # not a comment", "script line 1: unknown key 'key a # not a comment'"},
      {"key a\r\nidle\r\nIdle\r\n", "script line 3: unknown event 'Idle'"},
  };
  // Describe puts "error: " in front, so it is added here. The two strings below need their
  // lengths, 13 and 49, because a string made from a plain literal would end at the NUL, and the
  // test would then see only "dump-text a", a valid line.
  for (const Case& c : cases) EXPECT_EQ(Describe(ParseScript(c.Script)), std::string("error: ") + c.Expected);
  // A NUL would cut the name short: another file than the one named.
  EXPECT_EQ(Describe(ParseScript(std::string("dump-text a\0b", 13))),
            std::string("error: script line 1: NUL in path 'dump-text a\0b'", 49));
}

TEST(HeadlessScript, EventsKeepTheirLineNumbers) {
  const ParsedScript script = ParseScript("# start\nclick left 1 2\n\ndump-text x\n");
  // Must hold before the events are indexed, or the checks below would read past the end.
  ASSERT_EQ(script.Events.size(), 3u);
  EXPECT_EQ(script.Events[0].Line, 2);
  // The release made by the click has no line of its own and carries the number of the click.
  EXPECT_EQ(script.Events[1].Line, 2);
  EXPECT_EQ(script.Events[2].Line, 4);
}

}  // namespace
}  // namespace kd::headless
