// The configuration file KOSMODYN.KNF: the six bytes, what a damaged file
// leaves, and writing it back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "current_folder.h"
#include "app/screens/config.h"
#include "app/session.h"
#include "platform/replacing_file.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

// Checks how six bytes become the four screen colours and the performance index, and how these are
// written back. The values live in the globals Kit().Colors and session, which outlast a test, so
// they are reset here before bytes are applied or a file is loaded. The file tests also move into
// a temporary folder, then write a file, load or save, and compare the globals or the bytes on
// disk.
void ResetToBuiltIn() {
  Kit().Colors = ColorScheme{};
  session.PerformanceIndex = 1000;
}

// The members stand in the order of the file's bytes, so a row of expected values can be read
// against its input.
struct Expected {
  uint8_t Normal, Item, Highlight, Heading;
  int16_t Index;
};

void ExpectConfiguration(const Expected& e) {
  EXPECT_EQ(Kit().Colors.NormalAttr, e.Normal);
  EXPECT_EQ(Kit().Colors.ItemAttr, e.Item);
  EXPECT_EQ(Kit().Colors.HighlightAttr, e.Highlight);
  EXPECT_EQ(Kit().Colors.HeadingAttr, e.Heading);
  EXPECT_EQ(session.PerformanceIndex, e.Index);
}

// The colours must agree with a default ColorScheme and the index with the 1000 set in
// ResetToBuiltIn, or the tests that expect nothing to change will fail.
constexpr Expected BuiltIn = {0x5E, 0x5E, 0x30, 0x5B, 1000};

TEST(Configuration, BytesApplied) {
  const struct {
    const char* Name;
    // Bytes five and six are the index, low byte first: 0xD0, 0x07 is 0x07D0 = 2000, and 0x00,
    // 0x80 is -32768 as a signed 16-bit number. An index of zero or below gives 1000 but still
    // lets the four colours through.
    std::vector<uint8_t> Bytes;
    Expected Result;
  } cases[] = {
      {"the built-in values", {0x5E, 0x5E, 0x30, 0x5B, 0xE8, 0x03}, BuiltIn},
      {"taken as they are", {0x70, 0x07, 0x0F, 0xF4, 0xD0, 0x07}, {0x70, 0x07, 0x0F, 0xF4, 2000}},
      {"largest index", {1, 2, 3, 4, 0xFF, 0x7F}, {1, 2, 3, 4, 32767}},
      {"index 0 is the built-in one", {1, 2, 3, 4, 0x00, 0x00}, {1, 2, 3, 4, 1000}},
      {"a negative index too", {1, 2, 3, 4, 0xFF, 0xFF}, {1, 2, 3, 4, 1000}},
      {"and the most negative", {1, 2, 3, 4, 0x00, 0x80}, {1, 2, 3, 4, 1000}},
      {"five bytes leave everything", {1, 2, 3, 4, 5}, BuiltIn},
      {"one byte leaves everything", {1}, BuiltIn},
      {"no bytes leave everything", {}, BuiltIn},
      {"bytes after the sixth are not looked at", {1, 2, 3, 4, 0x10, 0x00, 9, 9}, {1, 2, 3, 4, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetToBuiltIn();
    ApplyConfigurationBytes(c.Bytes);
    ExpectConfiguration(c.Result);
  }
}

// Each file test runs in a folder of its own, as the program runs in its.
class ConfigurationFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetToBuiltIn();
    folder_.emplace();
  }
  void TearDown() override {
    // Destroying the object returns to the previous folder and deletes the temporary one with
    // whatever the test left in it.
    folder_.reset();
    ResetToBuiltIn();
  }
  static void WriteFile(const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are on file
    // before the next call reads them.
    std::ofstream(ConfigurationFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<uint8_t> ReadFile() {
    std::ifstream file(ConfigurationFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

 private:
  std::optional<test::CurrentFolder> folder_;
};

TEST_F(ConfigurationFile, MissingFileLeavesTheBuiltInValues) {
  LoadConfiguration();
  ExpectConfiguration(BuiltIn);
}

TEST_F(ConfigurationFile, LoadReadsTheSixBytes) {
  WriteFile({0x07, 0x70, 0x02, 0x05, 0xF4, 0x01});
  LoadConfiguration();
  ExpectConfiguration({0x07, 0x70, 0x02, 0x05, 500});
}

TEST_F(ConfigurationFile, ShortFileLeavesTheBuiltInValues) {
  WriteFile({0x07, 0x70, 0x02});
  LoadConfiguration();
  ExpectConfiguration(BuiltIn);
}

TEST_F(ConfigurationFile, SaveWritesTheBuiltInValuesExactly) {
  ASSERT_TRUE(SaveConfiguration());
  EXPECT_EQ(ReadFile(), (std::vector<uint8_t>{0x5E, 0x5E, 0x30, 0x5B, 0xE8, 0x03}));
}

TEST_F(ConfigurationFile, SaveReplacesAnOldFileAndLoadsBack) {
  // The old file is longer than six bytes, so a save that merely overwrote its start would show in
  // the size checked below.
  WriteFile(std::vector<uint8_t>(40, 0xAA));
  Kit().Colors = {0x70, 0x70, 0x0F, 0x75};
  session.PerformanceIndex = 12345;
  ASSERT_TRUE(SaveConfiguration());
  EXPECT_EQ(ReadFile().size(), 6u);
  ResetToBuiltIn();
  LoadConfiguration();
  ExpectConfiguration({0x70, 0x70, 0x0F, 0x75, 12345});
}

TEST_F(ConfigurationFile, SaveFailsWhereTheFileCannotBeCreated) {
  fs::create_directory(ConfigurationFileName);  // a folder of that name
  EXPECT_FALSE(SaveConfiguration());
  EXPECT_TRUE(fs::is_directory(ConfigurationFileName));
}

TEST_F(ConfigurationFile, SaveFailsOnAFullDisk) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_symlink("/dev/full", ConfigurationFileName);  // creation works, writing does not
  EXPECT_FALSE(SaveConfiguration());
}

// Stands in for the system's write call: it reports -1 with errno set, as a full disk does.
ssize_t FullDisk(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

TEST_F(ConfigurationFile, FailedSaveKeepsTheOldFileAndLeavesNothingBehind) {
  const std::vector<uint8_t> old = {0x07, 0x70, 0x02, 0x05, 0xF4, 0x01};
  WriteFile(old);
  Kit().Colors = {0x70, 0x70, 0x0F, 0x75};
  SetReplacingFileWriteCall(&FullDisk);
  EXPECT_FALSE(SaveConfiguration());
  // The replaced call would stay in force for later tests, so it is taken out before anything is
  // checked.
  SetReplacingFileWriteCall(nullptr);
  EXPECT_EQ(ReadFile(), old);
  // The listing must hold the configuration file alone; a leftover temporary file would appear as
  // a second entry.
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(".")) entries.push_back(entry.path().filename().string());
  EXPECT_EQ(entries, std::vector<std::string>{ConfigurationFileName});
}

TEST_F(ConfigurationFile, FifoIsNeitherWaitedForNorReplaced) {
  ASSERT_EQ(mkfifo(ConfigurationFileName, 0644), 0);
  // If loading blocks, SIGALRM ends the test process after ten seconds; alarm(0) cancels it once
  // loading has returned.
  alarm(10);  // a FIFO without a writer used to block the start for good
  LoadConfiguration();
  alarm(0);
  ExpectConfiguration(BuiltIn);
  EXPECT_FALSE(SaveConfiguration());
  EXPECT_TRUE(fs::is_fifo(ConfigurationFileName));
}

}  // namespace
}  // namespace kd
