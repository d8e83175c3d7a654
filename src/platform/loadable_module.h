// Parts of the program that pull in large libraries (SDL's window, FFmpeg's
// encoders) live in shared modules beside the executable and are loaded
// only when they are used, so that a headless run or a PNG never loads them.
#pragma once

#include <string>

namespace kd {

// The address of the function `entry` of the module `file` (a file name
// such as "kosmodyn-film.so"): in the program itself when it was linked
// with the module's code (tests and benchmarks), otherwise in the module
// of that name in the executable's own folder, loaded now and kept for the
// program's life. nullptr and a one-line reason when neither has it.
void* ModuleEntry(const std::string& file, const char* entry, std::string& reason);

}  // namespace kd
