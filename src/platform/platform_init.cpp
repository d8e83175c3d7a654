// Start of the platform: the command line, the backend and the signals that
// stand for Ctrl+Break (SIGINT, SIGTERM, SIGHUP, SIGQUIT).
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/backend_choice.h"
#include "platform/input.h"
#include "platform/program_arguments.h"
#include "platform/system.h"

namespace kd {

namespace {

void OnBreakSignal(int) { input::RequestBreak(); }

void InstallBreakSignals() {
  struct sigaction action {};
  action.sa_handler = OnBreakSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // A closed terminal (SIGHUP) or Ctrl+\ (SIGQUIT) ends the program the same
  // orderly way, at the next poll, rather than killing it in the middle of a save.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
}

}  // namespace

bool PlatformInit(int argc, char** argv) {
  KeepProgramArguments(argc, argv);
  const char* platform = std::getenv("KOSMODYN_PLATFORM");
  const bool headless = platform != nullptr && std::string_view(platform) == "headless";
  Backend* backend = nullptr;
  if (!headless && WindowBackendFactory() != nullptr) {
    backend = WindowBackendFactory()();
    if (backend == nullptr) return false;
  } else {
    std::string error;
    backend = MakeHeadlessBackend(error);
    if (backend == nullptr) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return false;
    }
  }
  UseBackend(backend);
  InstallBreakSignals();
  return true;
}

}  // namespace kd
