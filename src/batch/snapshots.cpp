#include "batch/snapshots.h"

#include "batch/failure.h"

namespace kd::batch {

void WriteSnapshot(const std::string& path, const Simulation&) {
  UsageFail("--snapshots is not available yet (" + path + ")");
}

}  // namespace kd::batch
