#include "batch/output_file.h"

#include <cerrno>
#include <cstring>

#include "batch/failure.h"
#include "platform/replacing_file.h"

namespace kd::batch {

std::string SystemCause(int error) {
  // A replacing file refuses a FIFO or a device in the target's place with EEXIST.
  if (error == EEXIST) return "not a regular file";
  if (error == 0) return "the write failed";
  return std::strerror(error);
}

void FailWriting(const std::string& path) { Fail("cannot write " + path + ": " + SystemCause(errno)); }

void WriteOutputFile(const std::string& path, std::span<const uint8_t> bytes) {
  if (!ReplaceFileContents(path, bytes)) FailWriting(path);
}

void WriteOutputFile(const std::string& path, std::string_view text) {
  WriteOutputFile(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace kd::batch
