// The printer file: a print-out that the file does not take leaves the
// printer not ready, as the program's print-outs check before they begin.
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

TEST(PrinterFile, FailedPrintOutMakesThePrinterNotReadyUntilTheFileTakesBytesAgain) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::optional<test::CurrentFolder> folder;
  folder.emplace();
  setenv("KOSMODYN_PRINTER", "/dev/full", 1);
  EXPECT_EQ(PrinterStatus() & PrinterReady, PrinterReady);  // nothing tells before the first byte
  Print("lost\r\n");
  EXPECT_EQ(PrinterStatus() & PrinterReady, 0) << "the disk refused the print-out";
  EXPECT_EQ(PrinterStatus() & PrinterReady, 0) << "a device stays not ready";

  // A printer file on a disk with room is ready again and gets the next print-out whole.
  setenv("KOSMODYN_PRINTER", "printer.out", 1);
  EXPECT_EQ(PrinterStatus() & PrinterReady, PrinterReady);
  Print("kept\r\n");
  std::ifstream in("printer.out", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "kept\r\n");
  EXPECT_EQ(PrinterStatus() & PrinterReady, PrinterReady);
  unsetenv("KOSMODYN_PRINTER");
  folder.reset();
}

}  // namespace
}  // namespace kd
