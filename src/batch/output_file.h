// Writing the program's results: every file through a replacing file, and a
// failure named with the system's own cause ("No space left on device",
// "Permission denied", "Read-only file system") instead of a guess.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kd::batch {

// The cause of a failed call, from its error number (errno).
std::string SystemCause(int error);
// Throws Failure("cannot write PATH: CAUSE") with errno as the failed call left it.
[[noreturn]] void FailWriting(const std::string& path);

// The whole file at once; throws as FailWriting.
void WriteOutputFile(const std::string& path, std::span<const uint8_t> bytes);
void WriteOutputFile(const std::string& path, std::string_view text);

}  // namespace kd::batch
