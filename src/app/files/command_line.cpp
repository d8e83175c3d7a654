#include "app/files/command_line.h"

#include "app/files/parameter_file.h"
#include "platform/system.h"
#include "app/commands.h"
#include "app/session.h"
#include "app/startup.h"
#include "app/window_status.h"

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
  ExitProgram(FailedStartStatus);
}

}  // namespace

void LoadCommandLineParameters() {
  if (ParamCount() == 0) return;
  if (ParamCount() >= 2) EndWith("Illegal parameters!");

  const std::string parameter = ParamStr(1);
  // Read before start-up changes into the program's folder: a name without
  // a path is looked for only where the user started the program.
  const std::string name = CommandLineFileName(parameter);
  SearchRecord record;
  const int result = FindFirst(name, AnyFile, record);
  FindClose(record);
  if (result == DosFileNotFound || result == DosNoMoreFiles) EndWith("Error reading " + parameter);
  if (result != 0) EndWith("Error in accessing drive!");

  if (!ReadParameterFile(name)) {
    PlainWrite("Error reading " + parameter);
    return;
  }
  session.AutoStart = true;
  session.LoadedFileName = record.Name;
  ShowProgramStatus();
  Kit().Menu.RememberedItem[LevelOf(MenuId::Main)] = 1;
}

}  // namespace kd
