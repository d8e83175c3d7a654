// Reading the help and introduction files at start-up into the texts that
// the viewer shows.
#include "app/files/help_loading.h"

#include <cstdio>
#include <string>

#include "engine/formats/help_file.h"
#include "platform/regular_file.h"
#include "platform/system.h"
#include "app/startup.h"

namespace kd {

namespace {

// A file is read piece by piece and only as far as 250 lines reach, so a
// huge file costs neither memory nor time.
constexpr size_t ReadChunkBytes = 4096;

}  // namespace

void LoadHelpText(const char* fileName, HelpText& text) {
  std::FILE* file = OpenRegularFileStream(fileName);  // a FIFO or a folder counts as missing
  if (!file) {
    ShutDown();
    StartupMessage(std::string(fileName) + " not found in " + "current directory!");
    EndFailedStart(FailedStartStatus);
  }
  HelpTextBuilder builder;
  uint8_t chunk[ReadChunkBytes];
  size_t read = 0;
  while ((read = std::fread(chunk, 1, sizeof chunk, file)) > 0 && builder.Feed(std::span(chunk, read))) {}
  std::fclose(file);
  AssignHelpLines(text, builder.Finish());
}

}  // namespace kd
