// The configuration file's six bytes: the four attributes of the interface
// colours and the performance index, little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kd {

constexpr int ConfigurationSize = 6;
constexpr int16_t BuiltInPerformanceIndex = 1000;

struct ConfigurationRecord {
  uint8_t NormalAttr, ItemAttr, HighlightAttr, HeadingAttr;
  int16_t PerformanceIndex;  // tenths of a per cent of the reference machine
};

// False for fewer than six bytes: such a file is not one the program wrote,
// and rather than mixing its first bytes with the built-in values, all of
// them stay. A stored index of 0 or below is taken as 1000 (the expected
// duration divides by it).
bool DecodeConfiguration(std::span<const uint8_t> bytes, ConfigurationRecord& record);
std::array<uint8_t, ConfigurationSize> EncodeConfiguration(const ConfigurationRecord& record);

}  // namespace kd
