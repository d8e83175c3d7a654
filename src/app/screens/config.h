// The interface colours, the machine's performance index and the
// configuration file KOSMODYN.KNF that holds both.
#pragma once

#include <cstdint>
#include <span>

namespace kd {

struct ColorScheme {
  uint8_t NormalAttr = 0x5E;
  uint8_t ItemAttr = 0x5E;
  uint8_t HighlightAttr = 0x30;
  uint8_t HeadingAttr = 0x5B;
};

extern ColorScheme Colors;

constexpr const char* ConfigurationFileName = "KOSMODYN.KNF";

// Applies the six bytes of a configuration file; fewer than six bytes leave
// the built-in values; a stored index of 0 or below is taken as 1000.
void ApplyConfigurationBytes(std::span<const uint8_t> bytes);
void LoadConfiguration();
bool SaveConfiguration();  // false when the file cannot be created

}  // namespace kd
