// info: a parameter file's values in physical units and its two-body orbit.
#pragma once

#include <string>

#include "batch/sim_file.h"

namespace kd::batch {

std::string DescribeFile(const SimFile& file);

}  // namespace kd::batch
