// Saves that lose nothing: the new bytes replace the old file only when all
// of them are written; every failure leaves the old file and no temporary.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "current_folder.h"
#include "platform/replacing_file.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

// The span points into the string and owns nothing. A temporary string made from a literal lives
// until the end of the full statement, so the span is good for a call in that statement but must
// not be kept in a variable.
std::span<const uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Fails the way write() does, with -1 and the reason in errno; no byte reaches the file.
ssize_t FullDisk(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

// One byte at a time, every other call interrupted: the loop must go on.
int shortCalls = 0;
// Calls 1, 3, 5 and so on write one byte each; calls 2, 4, 6 and so on fail with EINTR and write
// nothing.
ssize_t ShortAndInterrupted(int fd, const void* bytes, size_t count) {
  if (++shortCalls % 2 == 0) {
    errno = EINTR;
    return -1;
  }
  // A count of 0 stays 0, so no byte is read from an empty buffer.
  return ::write(fd, bytes, count > 0 ? 1 : 0);
}

// A result of 0 is no error and sets no errno, yet makes no progress: a loop that stops only on -1
// would spin here for ever.
ssize_t TakesNothing(int, const void*, size_t) { return 0; }

// The tests use relative names and compare the whole folder listing, so each one relies on
// starting in an empty current folder.
class ReplacingFileTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_.emplace(); }
  void TearDown() override {
    // A failed ASSERT leaves a test early, perhaps with a substitute write call still installed;
    // the reset here keeps it from reaching the next test.
    SetReplacingFileWriteCall(nullptr);
    folder_.reset();
  }

  // The stream is a temporary: its destruction at the end of the statement flushes and closes the
  // file, so the text can be read back on the next line.
  static void Put(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
  static std::string Get(const fs::path& name) {
    // A missing file also reads as an empty string, so Get() alone can't tell it from an empty
    // file; the checks of Entries() do.
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Every entry of the folder, hidden ones too: a temporary left behind shows.
  static std::set<std::string> Entries(const fs::path& folder = ".") {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }

  // Optional, so that SetUp and TearDown choose when the folder is entered and left, not the
  // fixture's constructor and destructor.
  std::optional<test::CurrentFolder> folder_;
};

TEST_F(ReplacingFileTest, SuccessReplacesTheContentAndLeavesOnlyTheFile) {
  // Far longer than the nine new bytes: a tail of the old content would show in the comparison.
  Put("Z.SIM", std::string(300, 'o'));
  ASSERT_TRUE(ReplaceFileContents("Z.SIM", BytesOf("new bytes")));
  EXPECT_EQ(Get("Z.SIM"), "new bytes");
  ASSERT_TRUE(ReplaceFileContents("NEW.SIM", BytesOf("")));
  EXPECT_EQ(Get("NEW.SIM"), "");
  EXPECT_EQ(Entries(), (std::set<std::string>{"NEW.SIM", "Z.SIM"}));

  // A new file gets 0666 less the umask, as one made by open() would.
  const mode_t mask = umask(022);
  ASSERT_TRUE(ReplaceFileContents("MODE.SIM", BytesOf("x")));
  umask(mask);
  struct stat info {};
  ASSERT_EQ(stat("MODE.SIM", &info), 0);
  // 0666 & ~022 = 0644. The mask 0777 drops the file type bits from st_mode. A temporary made by
  // mkstemp() starts as 0600, and that mode would fail here if it were carried over.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(ReplacingFileTest, FailedWritesKeepTheOldFileAndLeaveNothingBehind) {
  struct Case {
    const char* what;
    WriteCall call;
  };
  // The two ways in which write can fail to go on: an error, and a count of 0.
  const Case cases[] = {{"ENOSPC", &FullDisk}, {"write takes nothing", &TakesNothing}};
  for (const Case& c : cases) {
    Put("Z.SIM", "old parameters");
    SetReplacingFileWriteCall(c.call);
    EXPECT_FALSE(ReplaceFileContents("Z.SIM", BytesOf("new parameters"))) << c.what;
    // With no old file to keep, the failure must not create the name either.
    EXPECT_FALSE(ReplaceFileContents("NEW.SIM", BytesOf("new parameters"))) << c.what;
    SetReplacingFileWriteCall(nullptr);
    EXPECT_EQ(Get("Z.SIM"), "old parameters") << c.what;
    EXPECT_EQ(Entries(), (std::set<std::string>{"Z.SIM"})) << c.what << ": no temporary, no new name";
  }
}

TEST_F(ReplacingFileTest, ShortAndInterruptedWritesAreCarriedOn) {
  // The counter outlives a test, so it is set back to make the first call the first one counted.
  shortCalls = 0;
  SetReplacingFileWriteCall(&ShortAndInterrupted);
  ASSERT_TRUE(ReplaceFileContents("Z.SIM", BytesOf("every byte arrives")));
  EXPECT_EQ(Get("Z.SIM"), "every byte arrives");
  // The text has 18 bytes and only odd calls write, so the last byte goes out in call 35 at the
  // earliest.
  EXPECT_GT(shortCalls, 30);
}

TEST_F(ReplacingFileTest, StreamingAbortAndDestructionKeepTheOldFile) {
  Put("P.PCX", "old picture");
  {
    ReplacingFile file;
    ASSERT_TRUE(file.Open("P.PCX"));
    EXPECT_TRUE(fs::exists(file.TemporaryPath()));
    // The parent path of a bare name is empty. The same folder matters because rename() can't move
    // a file to another file system.
    EXPECT_EQ(fs::path(file.TemporaryPath()).parent_path(), fs::path());  // in the target's folder
    ASSERT_TRUE(file.Write(BytesOf("half a")));
    EXPECT_EQ(Get("P.PCX"), "old picture");  // nothing shows before the commit
    file.Abort();
    EXPECT_FALSE(file.IsOpen());
  }
  {
    // Neither Abort() nor Commit() is called here, so the destructor alone must remove the
    // temporary.
    ReplacingFile file;
    ASSERT_TRUE(file.Open("P.PCX"));
    ASSERT_TRUE(file.Write(BytesOf("half a")));
  }  // dropped without a commit
  EXPECT_EQ(Get("P.PCX"), "old picture");
  EXPECT_EQ(Entries(), (std::set<std::string>{"P.PCX"}));

  // A failure sticks: later writes are refused and the commit fails.
  ReplacingFile file;
  ASSERT_TRUE(file.Open("P.PCX"));
  ASSERT_TRUE(file.Write(BytesOf("block 1 ")));
  SetReplacingFileWriteCall(&FullDisk);
  EXPECT_FALSE(file.Write(BytesOf("block 2 ")));
  // Writing works again from here on, so the refusal of block 3 comes from the remembered failure
  // and not from the disk. Otherwise the commit could install a picture with block 2 missing.
  SetReplacingFileWriteCall(nullptr);
  EXPECT_FALSE(file.Write(BytesOf("block 3")));
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(Get("P.PCX"), "old picture");
  EXPECT_EQ(Entries(), (std::set<std::string>{"P.PCX"}));

  // The same object is opened again after its failed commit: neither block 1 nor the failure may
  // carry over into the new content.
  ASSERT_TRUE(file.Open("P.PCX"));
  ASSERT_TRUE(file.Write(BytesOf("new ")));
  ASSERT_TRUE(file.Write(BytesOf("picture")));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(Get("P.PCX"), "new picture");
  EXPECT_EQ(Entries(), (std::set<std::string>{"P.PCX"}));
}

TEST_F(ReplacingFileTest, LinksAreReplacedNeverWrittenThrough) {
  fs::create_directory("elsewhere");
  Put("elsewhere/kept.sim", "kept");
  // The target doesn't exist. Opening the link with O_CREAT would follow it and create
  // elsewhere/made.sim, which the listing of that folder below would show.
  fs::create_symlink("elsewhere/made.sim", "DANGLE.SIM");
  fs::create_symlink("elsewhere/kept.sim", "LINKED.SIM");
  ASSERT_TRUE(ReplaceFileContents("DANGLE.SIM", BytesOf("here")));
  ASSERT_TRUE(ReplaceFileContents("LINKED.SIM", BytesOf("here too")));
  for (const char* name : {"DANGLE.SIM", "LINKED.SIM"}) {
    // symlink_status() looks at the entry itself; status() would follow a link that is still there
    // and report its target as a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << name << " is a file in the folder now";
  }
  EXPECT_EQ(Get("DANGLE.SIM"), "here");
  EXPECT_EQ(Get("LINKED.SIM"), "here too");
  EXPECT_EQ(Entries("elsewhere"), (std::set<std::string>{"kept.sim"}));
  EXPECT_EQ(Get("elsewhere/kept.sim"), "kept");
}

TEST_F(ReplacingFileTest, WhatIsNoFileIsNeverReplaced) {
  fs::create_directory("DIR.SIM");
  ASSERT_EQ(mkfifo("P.SIM", 0644), 0);
  std::vector<std::string> names = {"DIR.SIM", "P.SIM", "missing/A.SIM", ""};
  // Not every system has this device, so the fifth name is optional, and the expected listing
  // below depends on the number of names.
  if (fs::exists("/dev/full")) {
    fs::create_symlink("/dev/full", "FULL.SIM");  // a link to a device: refused like the device
    names.push_back("FULL.SIM");
  }
  // The check beforehand and the save itself must agree on each name.
  for (const std::string& name : names) {
    EXPECT_FALSE(CanReplaceFile(name)) << name;
    EXPECT_FALSE(ReplaceFileContents(name, BytesOf("x"))) << name;
  }
  EXPECT_TRUE(fs::is_directory("DIR.SIM"));
  EXPECT_TRUE(fs::is_fifo("P.SIM"));
  std::set<std::string> expected = {"DIR.SIM", "P.SIM"};
  if (names.size() == 5) expected.insert("FULL.SIM");
  EXPECT_EQ(Entries(), expected);

  // The check of a folder that takes new files touches nothing.
  Put("Z.SIM", "old");
  EXPECT_TRUE(CanReplaceFile("Z.SIM"));
  EXPECT_TRUE(CanReplaceFile("NEW.SIM"));
  EXPECT_EQ(Get("Z.SIM"), "old");
  EXPECT_FALSE(fs::exists("NEW.SIM"));
}

TEST_F(ReplacingFileTest, ReadOnlyFileStaysProtected) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  Put("RO.SIM", "kept");
  // rename() asks for write permission on the folder, not on the file it replaces, so the file's
  // own mode has to be checked for this save to be refused.
  fs::permissions("RO.SIM", fs::perms::owner_read);
  EXPECT_FALSE(ReplaceFileContents("RO.SIM", BytesOf("new")));
  EXPECT_EQ(Get("RO.SIM"), "kept");
  EXPECT_EQ(Entries(), (std::set<std::string>{"RO.SIM"}));
}

}  // namespace
}  // namespace kd
