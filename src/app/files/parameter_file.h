// Reading and writing parameter files: the user's parameter set and the
// view's zoom.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/formats/parameter_record.h"

namespace kd {

bool ReadParameterFile(const std::string& fileName);  // also sets Kit().CancelFlag as the outcome
bool WriteParameterFile(const std::string& fileName);

}  // namespace kd
