// Operating-system services: directory search, free space and memory with
// their overrides, the printer file, the clock, the hooks, random numbers and
// the graphics check's message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "current_folder.h"
#include "platform/backend.h"
#include "platform/backend_choice.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/system.h"
#include "scripted_platform.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

// A fresh folder, made current for the test.
class FolderTest : public ::testing::Test {
 protected:
  // The folder is entered here rather than in a constructor, and TearDown destroys the object
  // again, so each test has its own current folder and relative names in one test can't meet files
  // left by another.
  void SetUp() override { folder_.emplace(); }
  void TearDown() override { folder_.reset(); }
  // The temporary stream is destroyed at the end of the statement, so the one-byte file is closed
  // and on disk before the caller searches for it.
  static void Touch(const std::string& name) { std::ofstream(name) << "x"; }

  std::optional<test::CurrentFolder> folder_;
};

// Collects the names in a set, so the order in which the directory yields them doesn't matter.
// When FindFirst fails, the loop is skipped and both results hold its error; otherwise lastResult
// holds the code that ended the search.
std::set<std::string> FindAll(const std::string& mask, uint8_t attributes, int& firstResult, int& lastResult) {
  std::set<std::string> names;
  SearchRecord record;
  firstResult = FindFirst(mask, attributes, record);
  lastResult = firstResult;
  while (lastResult == 0) {
    names.insert(record.Name);
    lastResult = FindNext(record);
  }
  FindClose(record);
  return names;
}

TEST_F(FolderTest, SearchGivesUpperCaseEightThreeNamesThatMatchTheMask) {
  // Only the first three fit both mask and form. The others fail by an 11-letter base name, a
  // space, a second dot, a four-letter extension and, for notes.txt, the mask itself.
  for (const char* name :
       {"Alpha.sim", "b.SIM", "GAMMA.SIM", "toolongname.sim", "with space.sim", "x.sim.bak", "delta.simx", "notes.txt"})
    Touch(name);
  // A folder whose name fits the mask: attribute 0x20 leaves it out, AnyFile lets it in.
  fs::create_directory("SUB.SIM");
  int first = 0, last = 0;
  EXPECT_EQ(FindAll("*.SIM", 0x20, first, last), (std::set<std::string>{"ALPHA.SIM", "B.SIM", "GAMMA.SIM"}));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, DosNoMoreFiles);
  EXPECT_EQ(FindAll("*.sim", AnyFile, first, last),
            (std::set<std::string>{"ALPHA.SIM", "B.SIM", "GAMMA.SIM", "SUB.SIM"}));
  EXPECT_EQ(FindAll("?.SIM", AnyFile, first, last), (std::set<std::string>{"B.SIM"}));
  // An existing but empty folder yields no entries, not even "." or "..", and reports
  // DosFileNotFound at once.
  EXPECT_EQ(FindAll("SUB.SIM/*.*", AnyFile, first, last), (std::set<std::string>{}));
  EXPECT_EQ(first, DosFileNotFound);
  // A folder that doesn't exist must give an error distinct from both "no match" codes, so callers
  // can tell a bad path from an empty result.
  FindAll("nowhere/*.SIM", AnyFile, first, last);
  EXPECT_NE(first, 0);
  EXPECT_NE(first, DosFileNotFound);
  EXPECT_NE(first, DosNoMoreFiles);
}

TEST_F(FolderTest, EightThreeNamesResolveToTheRealFile) {
  Touch("Alpha.sim");
  EXPECT_EQ(ResolveFileName("ALPHA.SIM"), "Alpha.sim");
  // With no file behind it, the name comes back unchanged.
  EXPECT_EQ(ResolveFileName("NEW.SIM"), "NEW.SIM");
}

TEST(EnvironmentTest, FreeSpaceComesFromTheOverrideOrTheDrive) {
  setenv("KOSMODYN_FREE_BYTES", "12345", 1);
  EXPECT_EQ(DiskFree(), 12345);
  setenv("KOSMODYN_FREE_BYTES", "-1", 1);
  EXPECT_EQ(DiskFree(), -1);
  // 99999999999 exceeds the 32-bit range, so the result stops at INT32_MAX instead of wrapping;
  // the -1 above passes through as it is.
  setenv("KOSMODYN_FREE_BYTES", "99999999999", 1);
  EXPECT_EQ(DiskFree(), INT32_MAX);
  unsetenv("KOSMODYN_FREE_BYTES");
  EXPECT_GT(DiskFree(), 0);
}

// The override acts as a budget: 100000 - 65520 leaves 34480. A refused reservation costs nothing,
// which is why a block of exactly 34480 still fits afterwards and brings the budget to 0.
TEST(EnvironmentTest, LargestFreeBlockShrinksWithEveryReservation) {
  setenv("KOSMODYN_FREE_MEMORY", "100000", 1);
  EXPECT_EQ(LargestFreeBlock(), 100000);
  auto* block = static_cast<uint8_t*>(ReserveBlock(65520));
  ASSERT_NE(block, nullptr);
  // Blocks start on a 64-byte boundary and come zeroed.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
  for (int i = 0; i < 65520; ++i) ASSERT_EQ(block[i], 0);
  EXPECT_EQ(LargestFreeBlock(), 100000 - 65520);
  EXPECT_EQ(ReserveBlock(65520), nullptr);  // does not fit any more
  EXPECT_NE(ReserveBlock(34480), nullptr);
  EXPECT_EQ(LargestFreeBlock(), 0);
  // Ends the life of every block reserved above, so block must not be read after this.
  ReleaseAllBlocks();
  EXPECT_EQ(LargestFreeBlock(), 100000);
  unsetenv("KOSMODYN_FREE_MEMORY");
  EXPECT_GT(LargestFreeBlock(), 490 * 1024);
}

TEST_F(FolderTest, PrinterFileGetsTheRawBytesAppended) {
  unsetenv("KOSMODYN_PRINTER");
  EXPECT_EQ(PrinterStatus() & PrinterReady, 0);  // no printer without a window
  setenv("KOSMODYN_PRINTER", "printer.out", 1);
  // Content from before the job, which must survive because printing appends.
  std::ofstream("printer.out") << "old";
  EXPECT_EQ(PrinterStatus() & PrinterReady, PrinterReady);
  // One byte beyond ASCII, one plain character, then CR and LF: all four must arrive without
  // translation, hence the binary read below.
  for (uint8_t ch : {uint8_t{0xC9}, uint8_t{'>'}, uint8_t{13}, uint8_t{10}}) PrinterChar(ch);
  // The job is ended before the file is read back, so the check looks at finished output.
  PrinterEndJob();
  std::ifstream file("printer.out", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "old\xC9>\r\n");
  // The folder in this path doesn't exist, so the file can't be opened and the printer counts as
  // not ready.
  setenv("KOSMODYN_PRINTER", "missing/folder/printer.out", 1);
  EXPECT_EQ(PrinterStatus() & PrinterReady, 0);
  unsetenv("KOSMODYN_PRINTER");
}

TEST(BackendTest, ClockAndGraphicsCheckComeFromTheBackend) {
  // A fixed clock, and a display that cannot be shown.
  static ScriptedPlatform fake;
  ScriptedPlatform* backend = &fake;
  backend->DisplayFailure = "no display available";
  UseBackend(backend);
  // The last five digits are 45 s and 678 ms; the hundredths are cut to 67, not rounded to 68.
  backend->NowMs = 946728000000LL + 45678;  // 2000-01-01 12:00:45.678, a Saturday
  const DateOfDay date = GetDate();
  const TimeOfDay time = GetTime();
  EXPECT_EQ(date.Year, 2000);
  EXPECT_EQ(date.Month, 1);
  EXPECT_EQ(date.Day, 1);
  EXPECT_EQ(date.DayOfWeek, 6);
  EXPECT_EQ(time.Hour, 12);
  EXPECT_EQ(time.Minute, 0);
  EXPECT_EQ(time.Second, 45);
  EXPECT_EQ(time.Hundredths, 67);

  // The backend refuses the display, so InitGraph returns -2 and the message carries the backend's
  // own text in brackets.
  const int result = InitGraph(9, 2, "");
  EXPECT_EQ(result, -2);
  EXPECT_EQ(GraphErrorMsg(result), "Graphics hardware not detected (no display available)");
  EXPECT_FALSE(GraphicsOpen());
  // Takes the fake out again so that later tests don't get its fixed clock.
  UseBackend(nullptr);
}

int breaks = 0, printOuts = 0;

TEST(HooksTest, RequestsRunTheirHandlersAtTheNextPollAndPrintScreenIsNotReentered) {
  InstallHooks([] { ++breaks; },
               [] {
                 ++printOuts;
                 // The Delay that follows polls while the handler is still running; without the
                 // guard it would enter the handler again and printOuts would pass 1.
                 input::RequestPrintScreen();  // pressed again during the print-out
                 Delay(1);
               });
  EXPECT_TRUE(HooksInstalled());
  input::RequestBreak();
  // A request is only noted; the handler waits for the poll made by KeyPressed.
  EXPECT_EQ(breaks, 0);
  (void)KeyPressed();
  EXPECT_EQ(breaks, 1);
  input::RequestPrintScreen();
  Delay(1);
  EXPECT_EQ(printOuts, 1);
  RestoreHooks();
  EXPECT_FALSE(HooksInstalled());
  // With the hooks removed, the same request and poll no longer reach the handler.
  input::RequestPrintScreen();
  Delay(1);
  EXPECT_EQ(printOuts, 1);
}

// The block runs in a child process, since the poll in Delay is expected to exit with code 0. If
// Delay returned instead, the test would fail.
TEST(HooksTest, BreakWithoutHooksEndsTheProgram) {
  EXPECT_EXIT(
      {
        input::RequestBreak();
        Delay(1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(RandomTest, UniformInTheUnitIntervalAndRepeatableFromASeed) {
  Randomize(1234);
  double sum = 0, first = RandomReal();
  for (int i = 0; i < 100000; ++i) {
    const double r = RandomReal();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    sum += r;
  }
  // The mean of 100000 uniform values has a standard deviation of about 0.0009, so 0.01 is a wide
  // margin, and the fixed seed makes the outcome the same on each run.
  EXPECT_NEAR(sum / 100000, 0.5, 0.01);
  Randomize(1234);
  EXPECT_EQ(RandomReal(), first);
  Randomize(1235);
  EXPECT_NE(RandomReal(), first);
}

}  // namespace
}  // namespace kd
