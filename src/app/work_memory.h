// The work memory: thirteen blocks reserved once at start-up, in a fixed
// order, and handed to the subsystems that use them.
#pragma once

#include <cstdint>

namespace kd {

struct WorkBlock {
  int32_t Bytes;
  int32_t Later;  // what the blocks still to come need, for the report
};
constexpr int WorkBlockCount = 13;
extern const WorkBlock WorkBlocks[WorkBlockCount];

// The figure after "About " for a missing number of bytes.
int32_t MissingKilobytes(int32_t missing);
void ReleaseWorkMemory();

}  // namespace kd
