/*
 * Makes the whole CSV text in memory first, then writes it in one call.
 */
#include "batch/snapshots.h"

#include "batch/output_file.h"
#include "engine/snapshot.h"

namespace kd::batch {

void WriteSnapshot(const std::string& path, const Simulation& sim) {
  const std::string csv = SnapshotCsv(sim);
  WriteOutputFile(path, csv);
}

}  // namespace kd::batch
