// The Ctrl+Break, Print Screen and speed key hooks. The keys (or SIGINT, SIGTERM, SIGHUP,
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
SpeedHandler speedHook = nullptr;

}  // namespace

void InstallHooks(HookHandler breakHandler, HookHandler printScreenHandler) {
  breakHook = breakHandler;
  printScreenHook = printScreenHandler;
}

void RestoreHooks() {
  breakHook = nullptr;
  printScreenHook = nullptr;
}

void InstallSpeedHook(SpeedHandler handler) { speedHook = handler; }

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
  SpeedKey key{};
  while (input::TakeSpeedKey(key))
    if (speedHook != nullptr) speedHook(key);
}

}  // namespace kd
