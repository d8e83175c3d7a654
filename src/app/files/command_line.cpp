#include "app/files/command_line.h"

#include "app/files/parameter_file.h"
#include "platform/system.h"
#include "app/flags.h"
#include "app/commands.h"

namespace kd {

std::string CommandLineFileName(const std::string& parameter) {
  // Only the fourth character from the end decides about the extension
  // (the first one when the name is shorter).
  const size_t at = parameter.size() >= 4 ? parameter.size() - 4 : 0;
  if (parameter.empty() || parameter[at] != '.') return parameter + ".SIM";
  return parameter;
}

namespace {

[[noreturn]] void EndWith(const std::string& message) {
  PlainWriteLine(message);
  RestoreHooks();
  ExitProgram(0);
}

// The program's own folder, for names given without a path: a file there is
// found also when the program is started from elsewhere.
std::string InProgramFolder(const std::string& name) {
  const std::string program = ParamStr(0);
  const auto slash = program.find_last_of('/');
  if (slash == std::string::npos || name.find('/') != std::string::npos) return {};
  return program.substr(0, slash + 1) + name;
}

}  // namespace

void LoadCommandLineParameters() {
  if (ParamCount() == 0) return;
  if (ParamCount() >= 2) EndWith("Illegal parameters!");

  const std::string parameter = ParamStr(1);
  std::string name = CommandLineFileName(parameter);
  SearchRecord record;
  int result = FindFirst(name, AnyFile, record);
  FindClose(record);
  if (result == DosFileNotFound || result == DosNoMoreFiles) {
    const std::string beside = InProgramFolder(name);
    if (!beside.empty()) {
      SearchRecord second;
      const int found = FindFirst(beside, AnyFile, second);
      FindClose(second);
      if (found == 0) {
        name = beside;
        result = 0;
      }
    }
  }
  if (result == DosFileNotFound || result == DosNoMoreFiles) EndWith("Error reading " + parameter);
  if (result != 0) EndWith("Error in accessing drive!");

  if (!ReadParameterFile(name)) {
    PlainWrite("Error reading " + parameter);
    return;
  }
  AutoStart = true;
  Kit().Menu.RememberedItem[LevelOf(MenuId::Main)] = 1;
}

}  // namespace kd
