/*
 * Formats the whole state as CSV in memory, then replaces the file's contents in one call and
 * fails with the path if that reports false.
 */
#include "batch/snapshots.h"

#include <span>

#include "batch/failure.h"
#include "engine/snapshot.h"
#include "platform/replacing_file.h"

namespace kd::batch {

void WriteSnapshot(const std::string& path, const Simulation& sim) {
  const std::string csv = SnapshotCsv(sim);
  if (!ReplaceFileContents(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(csv.data()), csv.size())))
    Fail("cannot write " + path + " (disk full?)");
}

}  // namespace kd::batch
