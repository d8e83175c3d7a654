// Saves on a real full file system: a 1 MiB tmpfs, filled to the last byte,
// must keep an old .SIM, KOSMODYN.KNF and PCX picture as they were and be
// left with nothing new; a print-out to a file there leaves the printer not
// ready. Mounting needs root; otherwise the test is skipped.
// The tmpfs lives in a mount namespace of this process alone, so that it
// disappears with the process even if the test dies half-way.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/files/parameter_file.h"
#include "app/session.h"
#include "app/pictures/pcx.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "app/screens/config.h"
#include "engine/parameters.h"
#include "engine/view.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

uint8_t TestOutputBuffer[PcxOutputBufferBytes];
uint8_t TestEncodingBuffer[PcxEncodingBufferBytes];

std::string Contents(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> Entries() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
  return names;
}

// Writes until the file system refuses; true when it ended with ENOSPC.
bool FillUp(const char* name) {
  const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::vector<char> block(4096, 'f');
  int error = 0;
  for (;;) {
    const ssize_t n = write(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      break;
    }
  }
  close(fd);
  return error == ENOSPC;
}

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "not root: no tmpfs can be mounted for the full-disk test";
    // A namespace of our own: the mount is seen by nobody else and goes away with us.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      GTEST_SKIP() << "no mount namespace of our own (" << std::strerror(errno) << ")";
    std::string pattern = (fs::temp_directory_path() / "kosmodyn-full-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mountPoint_ = pattern;
    if (mount("tmpfs", mountPoint_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=1m,mode=0700") != 0) {
      const int error = errno;
      rmdir(mountPoint_.c_str());
      mountPoint_.clear();
      GTEST_SKIP() << "cannot mount a tmpfs (" << std::strerror(error) << ")";
    }
    mounted_ = true;
    previous_ = fs::current_path();
    fs::current_path(mountPoint_);
  }

  void TearDown() override {
    if (!previous_.empty()) {
      std::error_code ignored;
      fs::current_path(previous_, ignored);
    }
    if (mounted_) {
      EXPECT_EQ(umount2(mountPoint_.c_str(), MNT_DETACH), 0) << std::strerror(errno);
    }
    if (!mountPoint_.empty()) rmdir(mountPoint_.c_str());
    unsetenv("KOSMODYN_FREE_BYTES");
  }

  static void StartGraphics() {
    static bool platformStarted = false;
    if (!platformStarted) {
      static char name[] = "full_disk_test";
      static char* argv[] = {name, nullptr};
      ASSERT_TRUE(PlatformInit(1, argv));
      platformStarted = true;
    }
    int driver = 0, mode = 0;
    DetectGraph(driver, mode);
    ASSERT_EQ(InitGraph(driver, mode, ""), 0);
    AttachPcxBuffers(TestOutputBuffer, TestEncodingBuffer);
    for (int k = 0; k < 200; ++k) PutPixel((k * 37) % 640, 20 + (k * 13) % 440, static_cast<uint8_t>(1 + k % 15));
  }

  std::string mountPoint_;
  fs::path previous_;
  bool mounted_ = false;
};

TEST_F(FullDisk, OldFilesStayAndNothingIsLeftBehind) {
  StartGraphics();
  session.Parameters = DefaultParameters();
  session.Sim.View.Zoom = 1.0f;
  ASSERT_TRUE(WriteParameterFile("Z.SIM"));
  ASSERT_TRUE(SaveConfiguration());
  bool ok = true;
  setenv("KOSMODYN_FREE_BYTES", "10485760", 1);  // the writer's own free-space test is passed
  SavePcxColour("OLD.PCX", false, ok);
  ASSERT_TRUE(ok);
  const std::string sim = Contents("Z.SIM"), knf = Contents(ConfigurationFileName), pcx = Contents("OLD.PCX");
  ASSERT_EQ(sim.size(), static_cast<size_t>(ParameterFileSize));
  ASSERT_EQ(knf.size(), 6u);
  ASSERT_GT(pcx.size(), 128u);

  ASSERT_TRUE(FillUp("FILL"));
  const std::set<std::string> before = Entries();

  session.Parameters.Step = 2.0f;
  Kit().Colors.NormalAttr = 0x07;
  session.PerformanceIndex = 1234;
  Bar(0, 100, 639, 200);
  EXPECT_FALSE(WriteParameterFile("Z.SIM"));
  EXPECT_FALSE(WriteParameterFile("NEW.SIM"));
  EXPECT_FALSE(SaveConfiguration());
  for (const char* picture : {"OLD.PCX", "NEW.PCX"}) {
    ok = true;
    SavePcxColour(picture, false, ok);
    EXPECT_FALSE(ok) << picture;
  }
  CloseGraph();

  // Compared as truth values: a failure must not print a whole picture.
  EXPECT_TRUE(Contents("Z.SIM") == sim) << "the old parameter set changed";
  EXPECT_TRUE(Contents(ConfigurationFileName) == knf) << "the old configuration changed";
  EXPECT_TRUE(Contents("OLD.PCX") == pcx) << "the old picture changed";
  EXPECT_EQ(Entries(), before) << "no temporary file, no new name";
  session.Parameters = DefaultParameters();
  Kit().Colors = ColorScheme{};
  session.PerformanceIndex = 1000;
}

TEST_F(FullDisk, PrintOutThatDoesNotFitIsToldAndTheNextOneTriesAgain) {
  ASSERT_TRUE(FillUp("FILL"));
  setenv("KOSMODYN_PRINTER", "PRINTER.OUT", 1);
  EXPECT_EQ(PrinterStatus() & PrinterReady, PrinterReady);
  testing::internal::CaptureStderr();
  for (const char ch : std::string("a line\r\n")) PrinterChar(static_cast<uint8_t>(ch));
  PrinterEndJob();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "kosmodyn: print-out failed: No space left on device\n");
  ASSERT_TRUE(fs::remove("FILL"));
  EXPECT_EQ(PrinterStatus() & PrinterReady, PrinterReady);
  for (const char ch : std::string("next\r\n")) PrinterChar(static_cast<uint8_t>(ch));
  PrinterEndJob();
  EXPECT_EQ(Contents("PRINTER.OUT"), "next\r\n");
  unsetenv("KOSMODYN_PRINTER");
}

}  // namespace
}  // namespace kd
