#include "batch/sim_file.h"

#include <cstdio>
#include <filesystem>

#include "batch/failure.h"
#include "engine/formats/parameter_record.h"
#include "platform/regular_file.h"

namespace kd::batch {

SimFile ReadSimFile(const std::string& path) {
  SimFile sim{DefaultParameters(), 1.0f, std::filesystem::path(path).stem().string()};
  ParameterFileRecord record{};
  // One byte more than a record: a longer file is not one the menus read either.
  uint8_t bytes[ParameterFileSize + 1];
  std::FILE* file = OpenRegularFileStream(path);
  size_t got = 0;
  if (file) {
    got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
  }
  if (got != ParameterFileSize) Fail("Error reading " + path);
  std::copy(bytes, bytes + ParameterFileSize, record.begin());
  if (!DecodeParameterFile(record, sim.Parameters, sim.Zoom)) Fail("Error reading " + path);
  return sim;
}

}  // namespace kd::batch
