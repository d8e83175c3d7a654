// Parameter files: one record of 150 bytes holding a whole parameter set and
// the zoom.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/parameters.h"

namespace kd {

constexpr int ParameterFileSize = 150;
using ParameterFileRecord = std::array<uint8_t, ParameterFileSize>;

ParameterFileRecord EncodeParameterFile(const SimulationParameters& set, float zoom);
// Tests a record and, when it passes, applies it to the set and the zoom.
// Returns false and changes nothing when it is rejected.
bool DecodeParameterFile(const ParameterFileRecord& record, SimulationParameters& set, float& zoom);

bool ReadParameterFile(const std::string& fileName);   // also sets Kit().CancelFlag as the outcome
bool WriteParameterFile(const std::string& fileName);

}  // namespace kd
