#include "app/screens/config.h"

#include <cstdio>

#include "app/session.h"
#include "engine/formats/configuration.h"
#include "platform/regular_file.h"
#include "platform/replacing_file.h"

namespace kd {

void ApplyConfigurationBytes(std::span<const uint8_t> bytes) {
  ConfigurationRecord record{};
  if (!DecodeConfiguration(bytes, record)) return;
  Kit().Colors.NormalAttr = record.NormalAttr;
  Kit().Colors.ItemAttr = record.ItemAttr;
  Kit().Colors.HighlightAttr = record.HighlightAttr;
  Kit().Colors.HeadingAttr = record.HeadingAttr;
  session.PerformanceIndex = record.PerformanceIndex;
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
  const auto bytes = EncodeConfiguration({Kit().Colors.NormalAttr, Kit().Colors.ItemAttr, Kit().Colors.HighlightAttr,
                                          Kit().Colors.HeadingAttr, session.PerformanceIndex});
  // Written beside the old file and renamed over it: a failed save keeps it.
  return ReplaceFileContents(ConfigurationFileName, bytes);
}

}  // namespace kd
