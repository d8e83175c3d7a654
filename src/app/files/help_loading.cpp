// Reading the help and introduction files at start-up, kept apart from the
// text model, which needs nothing of the program around it.
#include <cstdio>
#include <string>

#include "app/files/help_loading.h"
#include "platform/system.h"
#include "app/startup.h"

namespace kd {

HelpText ProgramHelpTexts[2];

namespace {

// A file is read piece by piece and only as far as 250 lines reach, so a
// huge file costs neither memory nor time.
constexpr size_t ReadChunkBytes = 4096;

}  // namespace

void LoadHelpText(const char* fileName, HelpText& text) {
  std::FILE* file = std::fopen(fileName, "rb");
  if (!file) {
    ShutDown();
    PlainWriteLine(std::string(fileName) + " not found in " + "current directory!");
    ExitProgram(0);
  }
  HelpTextBuilder builder(text);
  uint8_t chunk[ReadChunkBytes];
  size_t read = 0;
  while ((read = std::fread(chunk, 1, sizeof chunk, file)) > 0 && builder.Feed(std::span(chunk, read))) {
  }
  std::fclose(file);
  builder.Finish();
}

}  // namespace kd
