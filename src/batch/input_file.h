// Reading a file that someone else made (a picture, a piece of a survey):
// regular files only, so that a FIFO or a device cannot block or flood the
// program, and never more than the caller's limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kd::batch {

// The file's bytes, at most `largest` + 1 of them (so that the caller sees
// a file that is too long); false when it cannot be opened or read.
bool ReadInputFile(const std::string& path, size_t largest, std::vector<uint8_t>& bytes);

}  // namespace kd::batch
