// The Ctrl+Break, Print Screen and speed key hooks. The keys (or SIGINT, SIGTERM, SIGHUP,
// SIGQUIT) only raise a request; it is acted on at the next poll for input or
// delay, where the program can safely run the handlers.
#include "platform/input.h"
#include "platform/platform_state.h"
#include "platform/request_service.h"
#include "platform/system.h"

namespace kd {

namespace {

HookState& hooks = Platform.Hooks;

}  // namespace

void InstallHooks(HookHandler breakHandler, HookHandler printScreenHandler) {
  hooks.Break = breakHandler;
  hooks.PrintScreen = printScreenHandler;
}

void RestoreHooks() {
  hooks.Break = nullptr;
  hooks.PrintScreen = nullptr;
}

void InstallSpeedHook(SpeedHandler handler) { hooks.Speed = handler; }

bool HooksInstalled() { return hooks.Break != nullptr || hooks.PrintScreen != nullptr; }

void ServicePendingRequests() {
  if (input::TakeBreakRequest()) {
    if (hooks.Break == nullptr) ExitProgram(0);  // the system's own Ctrl+Break ends the program
    hooks.Break();
  }
  if (input::TakePrintScreenRequest() && hooks.PrintScreen != nullptr && !hooks.PrintScreenRunning) {
    hooks.PrintScreenRunning = true;
    hooks.PrintScreen();
    hooks.PrintScreenRunning = false;
  }
  SpeedKey key{};
  while (input::TakeSpeedKey(key))
    if (hooks.Speed != nullptr) hooks.Speed(key);
}

}  // namespace kd
