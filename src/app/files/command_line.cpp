#include "app/files/command_line.h"

#include "app/files/parameter_file.h"
#include "platform/regular_file.h"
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
  StartupMessage(message);
  RestoreHooks();
  EndFailedStart(FailedStartStatus);
}

}  // namespace

void LoadCommandLineParameters() {
  if (ParamCount() == 0) return;
  if (ParamCount() >= 2) EndWith("Illegal parameters!");

  const std::string parameter = ParamStr(1);
  // Read before start-up changes into the program's folder: a name without
  // a path is looked for only where the user started the program.
  // The file is looked up by its own name, long or with several dots: only
  // the Open list keeps to 8.3 names.
  const std::string name = ResolveFileName(CommandLineFileName(parameter));
  const NamedEntry entry = LookUpEntry(name);
  if (entry == NamedEntry::Missing) EndWith("Error reading " + parameter);
  if (entry == NamedEntry::Inaccessible) EndWith("Error in accessing drive!");

  if (!ReadParameterFile(name)) {
    // The text screen keeps the cursor after the message, as it always did.
    StartupMessage("Error reading " + parameter, false);
    ShowRejectedFile(name.substr(name.rfind('/') + 1));
    return;
  }
  session.AutoStart = true;
  session.LoadedFileName = name.substr(name.rfind('/') + 1);
  ShowProgramStatus();
  Kit().Menu.RememberedItem[LevelOf(MenuId::Main)] = 1;
}

}  // namespace kd
