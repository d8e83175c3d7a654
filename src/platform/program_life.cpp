// Program parameters, the current directory, the plain text output and the
// end of the program.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/platform_state.h"
#include "platform/program_arguments.h"
#include "platform/system.h"

namespace kd {

namespace {

std::vector<std::string>& arguments = Platform.Arguments;

}  // namespace

void KeepProgramArguments(int argc, char** argv) {
  arguments.clear();
  // A null entry is kept as an empty string, because building a std::string from a null pointer is
  // undefined, and it holds its place so that later indexes still match argv.
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
}

// Entry 0 is not counted: three entries give 2. The empty test keeps the result from being -1
// before KeepProgramArguments has run.
int ParamCount() { return arguments.empty() ? 0 : static_cast<int>(arguments.size()) - 1; }

std::string ParamStr(int index) {
  if (index < 0 || index >= static_cast<int>(arguments.size())) return "";
  return arguments[index];
}

bool ChangeDirectory(std::string_view path) { return chdir(std::string(path).c_str()) == 0; }

void PlainWrite(std::string_view text) {
  WriteText(text);
  const std::string utf8 = Cp437ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

void PlainWriteLine(std::string_view text) {
  PlainWrite(text);
  WriteLineEnd();
  std::fputc('\n', stdout);
}

void StartupMessage(std::string_view text, bool endLine) {
  WriteText(text);
  if (endLine) WriteLineEnd();
  const std::string utf8 = Cp437ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fputc('\n', stderr);
  Platform.StartupMessages += utf8 + "\n";
}

void EndFailedStart(int exitCode) {
  if (!isatty(STDIN_FILENO) && !isatty(STDERR_FILENO)) {
    // The box waits for its button; a break signal meanwhile ends the
    // program at once, as there is nothing left to end in order.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, SIG_DFL);
    CurrentBackend().ShowStartFailure(Platform.StartupMessages);
  }
  ExitProgram(exitCode);
}

void ExitProgram(int exitCode) {
  // std::exit does not return and skips the destructors of the callers' local objects, so nothing
  // may rely on them for cleanup.
  CurrentBackend().Flush();
  CurrentBackend().Close();
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(exitCode);
}

}  // namespace kd
