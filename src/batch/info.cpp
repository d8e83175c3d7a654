#include "batch/info.h"

namespace kd::batch {

std::string DescribeFile(const SimFile& file) { return file.Stem + "\n"; }

}  // namespace kd::batch
