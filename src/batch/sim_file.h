// Reading a parameter file as the menus do: exactly 150 bytes that the
// record's codec accepts, or the menus' "Error reading NAME".
#pragma once

#include <string>

#include "engine/parameters.h"

namespace kd::batch {

struct SimFile {
  SimulationParameters Parameters;
  float Zoom = 1.0f;
  std::string Stem;  // the file's name without folder and extension, for output names
};

// Throws Failure("Error reading PATH") for a missing, short, long or damaged file.
SimFile ReadSimFile(const std::string& path);

}  // namespace kd::batch
