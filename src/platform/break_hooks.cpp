// The Ctrl+Break and Print Screen hooks. The keys (or SIGINT, SIGTERM, SIGHUP,
// SIGQUIT) only raise a request; it is acted on at the next poll for input or
// delay, where the program can safely run the handlers.
#include "platform/input.h"
#include "platform/request_service.h"
#include "platform/system.h"

namespace kd {

namespace {

HookHandler breakHook = nullptr;
HookHandler printScreenHook = nullptr;
bool printScreenRunning = false;  // its own delays poll: no second print-out inside it

}  // namespace

void InstallHooks(HookHandler breakHandler, HookHandler printScreenHandler) {
  breakHook = breakHandler;
  printScreenHook = printScreenHandler;
}

void RestoreHooks() {
  breakHook = nullptr;
  printScreenHook = nullptr;
}

bool HooksInstalled() { return breakHook != nullptr || printScreenHook != nullptr; }

void ServicePendingRequests() {
  if (input::TakeBreakRequest()) {
    if (breakHook == nullptr) ExitProgram(0);  // the system's own Ctrl+Break ends the program
    breakHook();
  }
  if (input::TakePrintScreenRequest() && printScreenHook != nullptr && !printScreenRunning) {
    printScreenRunning = true;
    printScreenHook();
    printScreenRunning = false;
  }
}

}  // namespace kd
