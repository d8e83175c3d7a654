#include "app/screens/config.h"

#include <cstdio>

#include "app/session.h"
#include "engine/formats/configuration.h"

namespace kd {

ColorScheme Colors;

void ApplyConfigurationBytes(std::span<const uint8_t> bytes) {
  ConfigurationRecord record{};
  if (!DecodeConfiguration(bytes, record)) return;
  Colors.NormalAttr = record.NormalAttr;
  Colors.ItemAttr = record.ItemAttr;
  Colors.HighlightAttr = record.HighlightAttr;
  Colors.HeadingAttr = record.HeadingAttr;
  session.PerformanceIndex = record.PerformanceIndex;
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
  const auto bytes = EncodeConfiguration(
      {Colors.NormalAttr, Colors.ItemAttr, Colors.HighlightAttr, Colors.HeadingAttr, session.PerformanceIndex});
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // A full disk may only show when the buffer is flushed at closing.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace kd
