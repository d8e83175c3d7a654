// The headless backend with the real platform core: the virtual clock behind
// the date and time, a held button through the mouse driver, the dump files,
// the factory's errors and the end of an exhausted script.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend_choice.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/virtual_clock.h"
#include "platform/input.h"
#include "platform/mouse.h"
#include "platform/system.h"
#include "platform/vga.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A fresh folder for the dumps, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "kd-headless-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    path_ = pattern;
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// The backend made from a script, in use by the platform until the end of the test.
class UsingScript {
 public:
  explicit UsingScript(const std::string& script, int64_t clockStartMs = 0, const fs::path& folder = ".") {
    headless::ParsedScript parsed = headless::ParseScript(script);
    EXPECT_EQ(parsed.Error, "");
    UseBackend(new HeadlessBackend(std::move(parsed.Events), clockStartMs, folder));
    input::ClearKeys();
    input::ClearMouse();
  }
  ~UsingScript() {
    MouseStop();
    UseBackend(nullptr);
  }
};

TEST(HeadlessClock, StartText) {
  struct Row {
    const char* Text;
    bool Valid;
    int64_t Seconds;
  };
  const Row rows[] = {
      {"1970-01-01T00:00:00", true, 0},         {"2000-01-01T12:00:00", true, 946728000},
      {"2000-02-29T23:59:59", true, 951868799}, {"2024-12-31T08:30:05", true, 1735633805},
      {"1900-02-29T00:00:00", false, 0},  // not a leap year
      {"2023-02-29T00:00:00", false, 0},        {"2000-13-01T00:00:00", false, 0},
      {"2000-04-31T00:00:00", false, 0},        {"2000-01-01T24:00:00", false, 0},
      {"2000-01-01T12:60:00", false, 0},        {"2000-01-01 12:00:00", false, 0},
      {"2000-01-01T12:00", false, 0},           {"2000-01-01T12:00:00Z", false, 0},
      {"2000-1-01T12:00:000", false, 0},        {"", false, 0},
  };
  for (const Row& row : rows) {
    int64_t ms = -1;
    EXPECT_EQ(headless::ParseClockStart(row.Text, ms), row.Valid) << row.Text;
    if (row.Valid) {
      EXPECT_EQ(ms, row.Seconds * 1000) << row.Text;
    }
  }
}

TEST(HeadlessClock, DateAndTimeComeFromTheVirtualClock) {
  int64_t start = 0;
  ASSERT_TRUE(headless::ParseClockStart("2000-01-01T23:59:59", start));
  UsingScript use("", start);
  Delay(1500);
  const DateOfDay date = GetDate();
  const TimeOfDay time = GetTime();
  EXPECT_EQ(date.Year, 2000);
  EXPECT_EQ(date.Month, 1);
  EXPECT_EQ(date.Day, 2);
  EXPECT_EQ(date.DayOfWeek, 0);  // a Sunday
  EXPECT_EQ(time.Hour, 0);
  EXPECT_EQ(time.Minute, 0);
  EXPECT_EQ(time.Second, 0);
  EXPECT_EQ(time.Hundredths, 50);
  PollMouse();  // finds nothing: one more millisecond
  EXPECT_EQ(CurrentBackend().NowMilliseconds(), start + 1501);
}

TEST(HeadlessBackend, AHeldButtonRepeatsUntilItsRelease) {
  UsingScript use("press left 5 6\nwait 100\nrelease 7 8\nclick right 1 2");
  MouseStart();
  std::vector<MouseEvent> events;
  for (int poll = 0; poll < 400; ++poll) {
    const MouseEvent event = PollMouse();
    if (event.Kind != MouseNothing) events.push_back(event);
  }
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events.front().Kind, MousePressed);
  EXPECT_EQ(events.front().Buttons, 1);
  size_t held = 1;
  while (held < events.size() && events[held].Kind == MouseHeld) {
    EXPECT_EQ(events[held].Buttons, 1);
    EXPECT_EQ(events[held].Column, 5);
    EXPECT_EQ(events[held].Row, 6);
    ++held;
  }
  // Every repeat lets 1 ms pass: from the press at 20 ms to the release at 140 ms.
  EXPECT_EQ(held, 121u);
  // Then the release, and the click: a press and at once its release.
  ASSERT_EQ(events.size(), held + 3);
  EXPECT_EQ(events[held].Kind, MouseReleased);
  EXPECT_EQ(events[held].Buttons, 0);
  EXPECT_EQ(events[held].Column, 7);
  EXPECT_EQ(events[held + 1].Kind, MousePressed);
  EXPECT_EQ(events[held + 1].Buttons, 2);
  EXPECT_EQ(events[held + 2].Kind, MouseReleased);
}

TEST(HeadlessBackend, KeysReachTheKeyboardBuffer) {
  UsingScript use("key F1\ntype \xC3\xA9!");
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), ScanF1);
  EXPECT_EQ(ReadKey(), 0x82);  // é in code page 437
  EXPECT_EQ(ReadKey(), '!');
}

// During a run the virtual clock moves by the emulated machine's time, whole
// milliseconds as they pass and the rest at the end, and the run's mouse
// polls cost nothing; the title bar's text is kept for dump-title.
TEST(HeadlessBackend, TheClockFollowsTheMachineDuringARun) {
  TempFolder folder;
  UsingScript use("dump-title title.txt\n", 0, folder.Path());
  SetWindowStatus("Kosmodyn - A.SIM - step 3 of 9 - speed 100%");
  ShowWindowNotice("saved 01120000.PCX");
  BeginMachineWork();
  for (int i = 0; i < 1000; ++i) ChargeMachineTime(0.0004515);  // 451.5 ms
  PollMouse();
  EXPECT_EQ(CurrentBackend().NowMilliseconds(), 451);
  EndMachineWork();
  EXPECT_EQ(CurrentBackend().NowMilliseconds(), 452);
  ChargeMachineTime(1.0);  // outside a run: nothing
  PollMouse();
  EXPECT_EQ(CurrentBackend().NowMilliseconds(), 453);
  EXPECT_EQ(Slurp(folder.Path() / "title.txt"), "Kosmodyn - A.SIM - step 3 of 9 - speed 100% - saved 01120000.PCX\n");
}

TEST(HeadlessBackend, DumpsShowTheDisplay) {
  TempFolder folder;
  UsingScript use(
      "dump-text t.txt\ndump-attrs a.txt\ndump-graphics g.png\ndump-screen s.png\n"
      "dump-text " +
          (folder.Path() / "abs.txt").string(),
      0, folder.Path());
  for (int cell = 0; cell < 80 * 25; ++cell) {
    vga::Display.Text[cell * 2] = ' ';
    vga::Display.Text[cell * 2 + 1] = 0x07;
  }
  const uint8_t corner[] = {0xC9, 0x1F, 0xCD, 0x00, 'K', 0xBB};
  for (int i = 0; i < 6; ++i) {
    vga::Display.Text[i * 2] = corner[i];
    vga::Display.Text[i * 2 + 1] = static_cast<uint8_t>(0x1E + i);
  }
  vga::Display.Text[(24 * 80 + 79) * 2 + 1] = 0xF0;
  vga::Display.GraphicsShown = false;
  KeyPressed();

  const std::string text = Slurp(folder.Path() / "t.txt");
  std::string expected = "╔▼═ K╗" + std::string(74, ' ') + "\n";
  for (int row = 1; row < 25; ++row) expected += std::string(80, ' ') + "\n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(Slurp(folder.Path() / "abs.txt"), expected);

  const std::string attrs = Slurp(folder.Path() / "a.txt");
  ASSERT_EQ(attrs.size(), 25u * 161u);
  EXPECT_EQ(attrs.substr(0, 14), "1E1F2021222307");
  EXPECT_EQ(attrs.substr(24 * 161 + 156, 5), "07F0\n");

  // The PNG header: the signature, then the size in the IHDR chunk.
  const auto PngSize = [](const std::string& png) {
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return std::string("not a PNG");
    const auto Word = [&](int at) {
      return (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) | (uint8_t(png[at + 2]) << 8) |
             uint8_t(png[at + 3]);
    };
    return std::to_string(Word(16)) + "x" + std::to_string(Word(20));
  };
  EXPECT_EQ(PngSize(Slurp(folder.Path() / "g.png")), "640x480");
  EXPECT_EQ(PngSize(Slurp(folder.Path() / "s.png")), "640x400");
}

TEST(HeadlessBackend, ADumpThatCannotBeWrittenIsAWarning) {
  UsingScript use("dump-text /nonexistent-folder/t.txt\nkey a");
  testing::internal::CaptureStderr();
  const uint8_t key = ReadKey();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "script line 1: cannot write '/nonexistent-folder/t.txt'\n");
  EXPECT_EQ(key, 'a');
}

TEST(HeadlessBackend, FactoryErrors) {
  TempFolder folder;
  const fs::path script = folder.Path() / "script.txt";
  std::ofstream(script) << "key a\n\nkye Enter\n";
  struct Row {
    std::string Script, Clock, Error;
  };
  const Row rows[] = {
      {script.string(), "", "script line 3: unknown event 'kye Enter'"},
      {(folder.Path() / "none.txt").string(), "",
       "cannot read the script '" + (folder.Path() / "none.txt").string() + "'"},
      {folder.Path().string(), "", "cannot read the script '" + folder.Path().string() + "'"},
      {"", "2000-01-01", "KOSMODYN_CLOCK is not YYYY-MM-DDTHH:MM:SS: '2000-01-01'"},
      {"", "", ""},
  };
  for (const Row& row : rows) {
    setenv("KOSMODYN_SCRIPT", row.Script.c_str(), 1);
    setenv("KOSMODYN_CLOCK", row.Clock.c_str(), 1);
    std::string error;
    Backend* backend = MakeHeadlessBackend(error);
    EXPECT_EQ(error, row.Error);
    EXPECT_EQ(backend == nullptr, !row.Error.empty());
    if (backend != nullptr) {
      // No clock given: the default start.
      EXPECT_EQ(backend->NowMilliseconds(), 946728000000);
      delete backend;
    }
  }
  unsetenv("KOSMODYN_SCRIPT");
  unsetenv("KOSMODYN_CLOCK");
}

TEST(HeadlessBackend, RelativeDumpsGoBesideTheScript) {
  TempFolder folder;
  fs::create_directory(folder.Path() / "scripts");
  std::ofstream(folder.Path() / "scripts" / "s.txt") << "dump-text out.txt\n";
  const fs::path started = fs::current_path();
  fs::current_path(folder.Path());
  setenv("KOSMODYN_SCRIPT", "scripts/s.txt", 1);
  std::string error;
  Backend* backend = MakeHeadlessBackend(error);
  unsetenv("KOSMODYN_SCRIPT");
  fs::current_path("/");  // the program changes into its own folder
  ASSERT_NE(backend, nullptr) << error;
  UseBackend(backend);
  KeyPressed();
  UseBackend(nullptr);
  fs::current_path(started);
  EXPECT_TRUE(fs::exists(folder.Path() / "scripts" / "out.txt"));
}

TEST(HeadlessBackendDeathTest, AnExhaustedScriptEndsWithCode3) {
  EXPECT_EXIT(
      {
        UsingScript use("key a");
        ReadKey();
        for (;;) PollMouse();
      },
      testing::ExitedWithCode(3), "script exhausted");
}

// The program ends with script lines left: one line on standard error names
// how many and quotes the first. A line partly delivered (the rest of a
// `type`) counts as not run; comments and blank lines are no events.
TEST(HeadlessBackendDeathTest, TheEndNamesTheLinesNotRun) {
  struct Case {
    const char* what;
    std::string script;
    int keysRead;
    std::string warning;  // the whole of standard error, as a pattern
  };
  const Case cases[] = {
      {"all run", "key a\nkey b\n", 2, "^$"},
      {"two left", "key a\n# note\n\nkey b\r\nwait 5\n", 1, "^script: 2 lines not run, the first is line 4: key b\n$"},
      {"one left", "key a\ntype xyz\n", 2, "^script: 1 line not run, the first is line 2: type xyz\n$"},
      {"a dump is a line too", "key a\ndump-text out.txt\n", 1,
       "^script: 1 line not run, the first is line 2: dump-text out.txt\n$"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const fs::path script = folder.Path() / "s.txt";
    std::ofstream(script, std::ios::binary) << c.script;
    EXPECT_EXIT(
        {
          setenv("KOSMODYN_SCRIPT", script.c_str(), 1);
          std::string error;
          Backend* backend = MakeHeadlessBackend(error);
          if (backend == nullptr) std::abort();
          UseBackend(backend);
          for (int k = 0; k < c.keysRead; ++k) ReadKey();
          ExitProgram(0);
        },
        testing::ExitedWithCode(0), c.warning)
        << c.what;
  }
}

}  // namespace
}  // namespace kd
