// The printer file: a print-out that the file does not take is told on
// standard error, and the next print-out tries again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "current_folder.h"
#include "platform/system.h"

namespace kd {
namespace {

void Print(const std::string& text) {
  for (const char ch : text) PrinterChar(static_cast<uint8_t>(ch));
  PrinterEndJob();
}

TEST(PrinterFile, FailedPrintOutIsToldAndTheNextOneTriesAgain) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::optional<test::CurrentFolder> folder;
  folder.emplace();
  setenv("KOSMODYN_PRINTER", "/dev/full", 1);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    EXPECT_EQ(PrinterStatus() & PrinterReady, PrinterReady) << attempt;
    testing::internal::CaptureStderr();
    Print("lost\r\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "kosmodyn: print-out failed: No space left on device\n")
        << attempt;
  }

  // A printer file on a disk with room gets the next print-out whole.
  setenv("KOSMODYN_PRINTER", "printer.out", 1);
  EXPECT_EQ(PrinterStatus() & PrinterReady, PrinterReady);
  testing::internal::CaptureStderr();
  Print("kept\r\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  std::ifstream in("printer.out", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "kept\r\n");
  unsetenv("KOSMODYN_PRINTER");
  folder.reset();
}

}  // namespace
}  // namespace kd
