// Opening user-named files for reading: only regular files. A FIFO would
// block open() until a writer comes, a device may answer forever, and a
// folder holds no data; all of them count as files that cannot be read.
#pragma once

#include <cstdio>
#include <string>

namespace kd {

// A read-only descriptor (close-on-exec) of the regular file at `path`
// (a link to one is followed), or -1 with errno set. Never blocks.
int OpenRegularFileForReading(const std::string& path);
// The same as a binary stream ("rb"), or nullptr.
std::FILE* OpenRegularFileStream(const std::string& path);

}  // namespace kd
