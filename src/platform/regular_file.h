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

// What a name given by the user stands for, looked at without opening it.
// FIFOs, sockets and devices count as missing: no list shows them and
// nothing opens them. A name in a folder that is not there, or one that
// cannot be looked at, is Inaccessible.
enum class NamedEntry { Missing, File, Folder, Inaccessible };
NamedEntry LookUpEntry(const std::string& path);

}  // namespace kd
