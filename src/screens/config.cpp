#include "screens/config.h"

#include <cstdio>

#include "platform/regular_file.h"
#include "platform/replacing_file.h"

namespace kd {

ColorScheme Colors;
int16_t PerformanceIndex = 1000;

namespace {

constexpr size_t ConfigurationSize = 6;
constexpr int16_t BuiltInPerformanceIndex = 1000;

}  // namespace

void ApplyConfigurationBytes(std::span<const uint8_t> bytes) {
  // A shorter file is not one the program wrote: rather than mixing its
  // first bytes with the built-in values, all of them stay.
  if (bytes.size() < ConfigurationSize) return;
  Colors.NormalAttr = bytes[0];
  Colors.ItemAttr = bytes[1];
  Colors.HighlightAttr = bytes[2];
  Colors.HeadingAttr = bytes[3];
  const auto index = static_cast<int16_t>(bytes[4] | (bytes[5] << 8));
  // The expected duration of a run divides by the index.
  PerformanceIndex = index > 0 ? index : BuiltInPerformanceIndex;
}

void LoadConfiguration() {
  std::FILE* file = OpenRegularFileStream(ConfigurationFileName);
  if (!file) return;  // a first start (or no file there): the built-in values, without a word
  uint8_t bytes[ConfigurationSize] = {};
  const size_t count = std::fread(bytes, 1, ConfigurationSize, file);
  std::fclose(file);
  ApplyConfigurationBytes(std::span<const uint8_t>(bytes, count));
}

bool SaveConfiguration() {
  const auto index = static_cast<uint16_t>(PerformanceIndex);
  const uint8_t bytes[ConfigurationSize] = {Colors.NormalAttr,
                                            Colors.ItemAttr,
                                            Colors.HighlightAttr,
                                            Colors.HeadingAttr,
                                            static_cast<uint8_t>(index & 0xFF),
                                            static_cast<uint8_t>(index >> 8)};
  // Written beside the old file and renamed over it: a failed save keeps it.
  return ReplaceFileContents(ConfigurationFileName, bytes);
}

}  // namespace kd
