/*
 * Reads a file in blocks of 64 KiB until it ends or the limit is passed, so at most one block too
 * many is taken in; a read error after some bytes still counts as failure.
 */
#include "batch/input_file.h"

#include <cstdio>

#include "platform/regular_file.h"

namespace kd::batch {

bool ReadInputFile(const std::string& path, size_t largest, std::vector<uint8_t>& bytes) {
  bytes.clear();
  std::FILE* file = OpenRegularFileStream(path);
  if (!file) return false;
  uint8_t block[65536];
  for (size_t got; bytes.size() <= largest && (got = std::fread(block, 1, sizeof block, file)) > 0;)
    bytes.insert(bytes.end(), block, block + got);
  if (bytes.size() > largest + 1) bytes.resize(largest + 1);
  const bool failed = std::ferror(file);
  std::fclose(file);
  return !failed;
}

}  // namespace kd::batch
