// The print-out of a help text on the first printer (a file here).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/formats/help_file.h"
#include "ui/help_text.h"
#include "ui/help_viewer.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

class HelpPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs running at the same time out of each other's folder.
    // It can be reused after a crash, so any old folder is removed first.
    folder_ = fs::temp_directory_path() / ("kd_help_print_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The variable belongs to the whole process; left set, it would send a later test's print-out
    // to a folder that is gone.
    unsetenv("KOSMODYN_PRINTER");
    fs::remove_all(folder_);
  }
  fs::path Printer() const { return folder_ / "printer.out"; }
  static std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  static std::unique_ptr<HelpText> Text(const std::string& bytes) {
    auto text = std::make_unique<HelpText>();
    // Parsing returns the lines, and AssignHelpLines puts them into the text.
    AssignHelpLines(*text, ParseHelpText(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())));
    return text;
  }

 private:
  fs::path folder_;
};

TEST_F(HelpPrint, EveryLineWithItsEndThenFormFeed) {
  setenv("KOSMODYN_PRINTER", Printer().c_str(), 1);
  const auto text = Text(std::string(100, 'A') + "\r\n\r\n-Quit\r\n");
  PrintHelpText(*text);
  // The cut line prints as held; the 16 filler lines print their carriage
  // return before the line end.
  std::string expected = std::string(76, 'A') + "\r\n" + "\r\n" + "-Quit\r\n";
  // The three lines of the text are followed by fillers 4 to 19, each a held CR plus the printed
  // CR LF.
  for (int filler = 4; filler <= 19; ++filler) expected += "\r\r\n";
  expected += "\f\r";
  EXPECT_EQ(Read(Printer()), expected);
}

TEST_F(HelpPrint, AllOf250Lines) {
  setenv("KOSMODYN_PRINTER", Printer().c_str(), 1);
  std::string bytes;
  for (int i = 1; i <= 260; ++i) bytes += std::to_string(i) + "\n";
  PrintHelpText(*Text(bytes));
  const std::string printed = Read(Printer());
  // The sought ending is 12 characters long, so finding it at size - 12 proves that nothing
  // follows the form feed and its CR.
  EXPECT_EQ(printed.rfind("249\r\n250\r\n\f\r"), printed.size() - 12);
  EXPECT_EQ(printed.find("251"), std::string::npos);
}

TEST_F(HelpPrint, PrinterNotReadyPrintsNothing) {
  // The folder in between does not exist, so the file cannot be opened for writing.
  const fs::path unreachable = Printer().parent_path() / "no such folder" / "printer.out";
  setenv("KOSMODYN_PRINTER", unreachable.c_str(), 1);
  PrintHelpText(*Text("text\r\n"));
  EXPECT_FALSE(fs::exists(unreachable));
}

}  // namespace
}  // namespace kd
