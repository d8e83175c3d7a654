// The seam between the platform core and its backends (the SDL window, the
// headless script driver, the browser page). Only src/platform knows about it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kd {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool IsHeadless() const = 0;
  // The graphics check of start-up: can a screen be shown at all? On failure
  // a one-line reason.
  virtual bool OpenDisplay(std::string& reason) = 0;
  // A poll for input by the program (a key test or a mouse poll): deliver
  // waiting input into the queues, present the screen when it changed and a
  // frame is due, act on break and print-screen requests.
  virtual void Poll(bool mousePoll) = 0;
  // A mouse poll found nothing: headless advances its clock by 1 ms, the
  // window sleeps briefly when nothing changed, so waiting loops do not spin.
  virtual void IdleMousePoll() = 0;
  virtual void Delay(int milliseconds) = 0;
  // Milliseconds since 1970-01-01 in local time (virtual when headless).
  virtual int64_t NowMilliseconds() = 0;
  // Present the screen now (before a pause at the end of the program).
  virtual void Flush() = 0;
  virtual void Close() = 0;
  // A backend with a print service of its own (the browser's print dialog)
  // takes whole print-outs as UTF-8 text; the others leave them to `lp`.
  virtual bool HasPrintService() const { return false; }
  virtual void PrintText(const std::string& /*utf8*/) {}
  // Files that live in memory until they are stored (the browser's folder)
  // are stored before a finished file replaces its target: false when the
  // storage refuses (its quota is full), and the write fails.
  virtual bool StoreFile(const std::string& /*path*/) { return true; }

  // The emulated machine's clock during a run (see system.h); a backend
  // without a clock of its own ignores it.
  // paced: false when the machine runs as fast as the host can.
  virtual void BeginMachineWork() {}
  virtual void ChargeMachineTime(double /*seconds*/, bool /*paced*/) {}
  // The same charge `times` times in a row, each added on its own.
  virtual void ChargeMachineTimes(double seconds, bool paced, int times) {
    for (int i = 0; i < times; ++i) ChargeMachineTime(seconds, paced);
  }
  virtual void EndMachineWork(bool /*paced*/) {}
  // A start-up that failed without a terminal to tell: the window backend
  // shows the messages (UTF-8 lines) in a desktop message box.
  virtual void ShowStartFailure(const std::string& /*messages*/) {}
  // The title bar's status and notice (see system.h).
  virtual void SetWindowStatus(std::string_view /*text*/) {}
  virtual void ShowWindowNotice(std::string_view /*text*/) {}
};

Backend& CurrentBackend();
// The machine's local time in milliseconds since 1970, for the backends on
// the real clock.
int64_t LocalTimeMilliseconds();
Backend* MakeHeadlessBackend(std::string& error);  // nullptr + error when the script is unusable
// The window backend is known only to the executable, which registers it
// before start-up; without it (tests) the window is not available. A factory
// that fails says why on standard error and returns nullptr: start-up fails.
using BackendFactory = Backend* (*)();
void RegisterWindowBackend(BackendFactory factory);
// The window backend's module (SDL and all it loads) and its entry, a BackendFactory.
constexpr const char* WindowModuleFile = "kosmodyn-window.so";
constexpr const char* WindowModuleEntry = "KosmodynMakeWindowBackend";

}  // namespace kd
