// The machine's performance index and the configuration file KOSMODYN.KNF
// that holds it with the interface colours of the kit.
#pragma once

#include <cstdint>
#include <span>

#include "ui/kit_state.h"

namespace kd {

constexpr const char* ConfigurationFileName = "KOSMODYN.KNF";

// Applies the six bytes of a configuration file; fewer than six bytes leave
// the built-in values; a stored index of 0 or below is taken as 1000.
void ApplyConfigurationBytes(std::span<const uint8_t> bytes);
void LoadConfiguration();
bool SaveConfiguration();  // false when the file cannot be created

}  // namespace kd
