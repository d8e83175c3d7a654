// The command line: any parameter becomes a file name by the extension rule,
// and the look-up of that name (and the directory search) takes any name
// without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/files/command_line.h"
#include "platform/regular_file.h"
#include "platform/system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string parameter(reinterpret_cast<const char*>(data), size > 300 ? 300 : size);
  // A program parameter holds no NUL byte.
  for (char& c : parameter)
    if (c == '\0') c = '_';
  const std::string name = kd::CommandLineFileName(parameter);
  const size_t at = parameter.size() >= 4 ? parameter.size() - 4 : 0;
  const bool keeps = !parameter.empty() && parameter[at] == '.';
  if (name != (keeps ? parameter : parameter + ".SIM")) std::abort();
  kd::SearchRecord record;
  if (kd::FindFirst(name, kd::AnyFile, record) == 0) (void)kd::FindNext(record);
  kd::FindClose(record);
  (void)kd::LookUpEntry(kd::ResolveFileName(name));
  return 0;
}
