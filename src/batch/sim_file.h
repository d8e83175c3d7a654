// Reading a parameter file as the menus do: exactly 150 bytes that the
// record's codec accepts, or the menus' "Error reading NAME" with its cause.
#pragma once

#include <string>

#include "engine/formats/parameter_record.h"
#include "engine/parameters.h"

namespace kd::batch {

struct SimFile {
  SimulationParameters Parameters;
  float Zoom = 1.0f;
  std::string Stem;              // the file's name without folder and extension, for output names
  ParameterFileRecord Record{};  // its bytes
};

// The file a name stands for as the menus' command line reads it: ".SIM"
// added unless the fourth character from the end is a full stop. A name
// that is there as it stands is taken as it is.
std::string ParameterFileName(const std::string& name);

// Throws Failure("Error reading PATH: CAUSE") for a missing, short, long or
// damaged file: "not found" and "not a parameter file" kept apart.
SimFile ReadSimFile(const std::string& name);

}  // namespace kd::batch
