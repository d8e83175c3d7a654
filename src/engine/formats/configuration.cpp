/*
 * Converts the configuration record from and to its stored bytes, using shifts so that the byte
 * order does not depend on the machine.
 */
#include "engine/formats/configuration.h"

namespace kd {

bool DecodeConfiguration(std::span<const uint8_t> bytes, ConfigurationRecord& record) {
  if (bytes.size() < ConfigurationSize) return false;
  // The bytes E8 03 give 1000; FF FF gives -1 and therefore the built-in index.
  const auto index = static_cast<int16_t>(bytes[4] | (bytes[5] << 8));
  record = {bytes[0], bytes[1], bytes[2], bytes[3], index > 0 ? index : BuiltInPerformanceIndex};
  return true;
}

std::array<uint8_t, ConfigurationSize> EncodeConfiguration(const ConfigurationRecord& record) {
  const auto index = static_cast<uint16_t>(record.PerformanceIndex);
  return {record.NormalAttr,
          record.ItemAttr,
          record.HighlightAttr,
          record.HeadingAttr,
          static_cast<uint8_t>(index & 0xFF),
          static_cast<uint8_t>(index >> 8)};
}

}  // namespace kd
