/*
 * Finds the parameter file a name stands for, reads it whole and decodes it, with each way of
 * failing given its own cause in the message.
 */
#include "batch/sim_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "batch/failure.h"
#include "batch/output_file.h"
#include "platform/regular_file.h"

namespace kd::batch {

std::string ParameterFileName(const std::string& name) {
  struct stat info {};
  if (stat(name.c_str(), &info) == 0) return name;
  const size_t slash = name.rfind('/');
  const std::string_view last = std::string_view(name).substr(slash == std::string::npos ? 0 : slash + 1);
  // Only the part after the last slash counts, so full stops in folder names do not matter. RUN
  // becomes RUN.SIM and RUN.TXT stays, but a.b becomes a.b.SIM.
  if (last.empty() || (last.size() >= 4 && last[last.size() - 4] == '.')) return name;
  return name + ".SIM";
}

SimFile ReadSimFile(const std::string& name) {
  const std::string path = ParameterFileName(name);
  SimFile sim{DefaultParameters(), 1.0f, std::filesystem::path(path).stem().string()};
  const std::string failure = "Error reading " + path + ": ";
  // One byte more than a record: a longer file is not one the menus read either.
  uint8_t bytes[ParameterFileSize + 1];
  std::FILE* file = OpenRegularFileStream(path);
  if (!file) {
    if (errno == ENOENT) Fail(failure + "not found");
    Fail(failure + (errno == EINVAL ? "not a regular file" : SystemCause(errno)));
  }
  const size_t got = std::fread(bytes, 1, sizeof bytes, file);
  const bool failed = std::ferror(file);
  // Saved at once, since fclose may change errno.
  const int error = errno;
  std::fclose(file);
  if (failed) Fail(failure + SystemCause(error));
  // A count of 151 only shows that the file is longer than a record, so the message says "more
  // than 150" instead of a number.
  if (got != ParameterFileSize)
    Fail(failure + "not a parameter file (" + (got > ParameterFileSize ? "more than 150" : std::to_string(got)) +
         " bytes, not 150)");
  std::copy(bytes, bytes + ParameterFileSize, sim.Record.begin());
  if (!DecodeParameterFile(sim.Record, sim.Parameters, sim.Zoom))
    Fail(failure + "not a parameter file (values beyond what the program reads)");
  return sim;
}

}  // namespace kd::batch
