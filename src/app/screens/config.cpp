#include "app/screens/config.h"

#include <cstdio>

namespace kd {

int16_t PerformanceIndex = 1000;

namespace {

constexpr size_t ConfigurationSize = 6;
constexpr int16_t BuiltInPerformanceIndex = 1000;

}  // namespace

void ApplyConfigurationBytes(std::span<const uint8_t> bytes) {
  // A shorter file is not one the program wrote: rather than mixing its
  // first bytes with the built-in values, all of them stay.
  if (bytes.size() < ConfigurationSize) return;
  Kit().Colors.NormalAttr = bytes[0];
  Kit().Colors.ItemAttr = bytes[1];
  Kit().Colors.HighlightAttr = bytes[2];
  Kit().Colors.HeadingAttr = bytes[3];
  const auto index = static_cast<int16_t>(bytes[4] | (bytes[5] << 8));
  // The expected duration of a run divides by the index.
  PerformanceIndex = index > 0 ? index : BuiltInPerformanceIndex;
}

void LoadConfiguration() {
  std::FILE* file = std::fopen(ConfigurationFileName, "rb");
  if (!file) return;  // a first start: the built-in values, without a word
  uint8_t bytes[ConfigurationSize] = {};
  const size_t count = std::fread(bytes, 1, ConfigurationSize, file);
  std::fclose(file);
  ApplyConfigurationBytes(std::span<const uint8_t>(bytes, count));
}

bool SaveConfiguration() {
  // Created once as a test, so that a folder we cannot write to is found
  // before anything is written.
  std::FILE* file = std::fopen(ConfigurationFileName, "wb");
  if (!file) return false;
  std::fclose(file);

  file = std::fopen(ConfigurationFileName, "wb");
  if (!file) return false;
  const auto index = static_cast<uint16_t>(PerformanceIndex);
  const uint8_t bytes[ConfigurationSize] = {Kit().Colors.NormalAttr,
                                            Kit().Colors.ItemAttr,
                                            Kit().Colors.HighlightAttr,
                                            Kit().Colors.HeadingAttr,
                                            static_cast<uint8_t>(index & 0xFF),
                                            static_cast<uint8_t>(index >> 8)};
  const bool written = std::fwrite(bytes, 1, ConfigurationSize, file) == ConfigurationSize;
  // A full disk may only show when the buffer is flushed at closing.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace kd
