#include "platform/headless/headless_backend.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <utility>

#include "platform/headless/dumps.h"
#include "platform/headless/virtual_clock.h"
#include "platform/input.h"
#include "platform/mouse.h"
#include "platform/pacing.h"
#include "platform/png_writer.h"
#include "platform/render.h"
#include "platform/system.h"
#include "platform/vga.h"

namespace kd {

namespace {

// A quoted script line is cut here: the warning stays one line of a terminal.
constexpr size_t QuotedLineBytes = 100;

// Line `number` (1-based) of the script, without its line end.
std::string ScriptLine(std::string_view text, int number) {
  size_t start = 0;
  for (int line = 1; line < number && start != std::string_view::npos; ++line) {
    start = text.find('\n', start);
    if (start != std::string_view::npos) ++start;
  }
  if (start == std::string_view::npos || start > text.size()) return {};
  std::string_view line = text.substr(start, text.find('\n', start) - start);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line.substr(0, QuotedLineBytes));
}

// Far more than any script needs; a device or a runaway file is refused
// instead of filling the memory.
constexpr size_t MaxScriptBytes = 64 << 20;

std::string ReadScript(const char* path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  char chunk[65536];
  while (in && text.size() <= MaxScriptBytes) {
    in.read(chunk, sizeof chunk);
    text.append(chunk, static_cast<size_t>(in.gcount()));
  }
  std::error_code ignored;
  if (!in.is_open() || in.bad() || std::filesystem::is_directory(path, ignored))
    error = std::string("cannot read the script '") + path + "'";
  else if (text.size() > MaxScriptBytes) error = std::string("the script '") + path + "' is larger than 64 MB";
  return text;
}

}  // namespace

HeadlessBackend::HeadlessBackend(std::vector<headless::ScriptEvent> events, int64_t clockStartMs,
                                 std::filesystem::path dumpFolder)
    : delivery_(std::move(events), *this),
      clockStartMs_(clockStartMs),
      dumpFolder_(std::move(dumpFolder)),
      screen_(std::make_unique<uint32_t[]>(640 * 480)) {}

bool HeadlessBackend::OpenDisplay(std::string& /*reason*/) { return true; }

void HeadlessBackend::Poll(bool mousePoll) { delivery_.Poll(elapsedMs_, vga::Display.Changes, mousePoll); }

void HeadlessBackend::IdleMousePoll() {
  delivery_.IdleMousePoll(elapsedMs_);
  if (!machineWork_) ++elapsedMs_;
}

void HeadlessBackend::BeginMachineWork() {
  machineWork_ = true;
  machineCarryMs_ = 0;
}

// The virtual clock has no host to wait for: paced or not, it moves by the
// machine's time, so that a run takes exactly its predicted duration.
void HeadlessBackend::ChargeMachineTime(double seconds, bool paced) { ChargeMachineTimes(seconds, paced, 1); }

// A run at a slow speed charges particle by particle: the same sums, without
// a call for each.
void HeadlessBackend::ChargeMachineTimes(double seconds, bool /*paced*/, int times) {
  if (!machineWork_ || !(seconds > 0)) return;
  for (int i = 0; i < times; ++i) {
    machineCarryMs_ += seconds * 1000.0;
    const double whole = std::floor(machineCarryMs_);
    elapsedMs_ += static_cast<int64_t>(whole);
    machineCarryMs_ -= whole;
  }
}

void HeadlessBackend::EndMachineWork(bool /*paced*/) {
  // The last fraction of a millisecond passes too: the run ends at the
  // next millisecond, as a clock read then would show.
  if (machineWork_ && machineCarryMs_ > 0) ++elapsedMs_;
  machineWork_ = false;
  machineCarryMs_ = 0;
}

void HeadlessBackend::SetWindowStatus(std::string_view text) { title_.SetStatus(text); }

void HeadlessBackend::ShowWindowNotice(std::string_view text) { title_.ShowNotice(text, elapsedMs_); }

// No real waiting: only the virtual clock moves on.
void HeadlessBackend::Delay(int milliseconds) {
  if (milliseconds > 0) elapsedMs_ += milliseconds;
}

int64_t HeadlessBackend::NowMilliseconds() { return clockStartMs_ + elapsedMs_; }

void HeadlessBackend::PushKey(uint8_t code) { input::PushKey(code); }
void HeadlessBackend::PushExtendedKey(uint8_t scanCode) { input::PushExtendedKey(scanCode); }
void HeadlessBackend::PushMouse(uint16_t kind, uint8_t buttons, int column, int row) {
  input::PushMouse(kind, buttons, column, row);
}
void HeadlessBackend::PushWheel(bool up) { input::PushWheel(up ? 1 : -1); }
void HeadlessBackend::RequestBreak() { input::RequestBreak(); }
void HeadlessBackend::RequestPrintScreen() { input::RequestPrintScreen(); }
void HeadlessBackend::RequestSpeedKey(uint8_t key) { input::RequestSpeedKey(static_cast<SpeedKey>(key)); }
bool HeadlessBackend::KeyAvailable() { return input::KeyAvailable(); }
// Without a running event handling the driver drops what happens: an event
// counts as consumed, and starting the mouse clears the queue.
bool HeadlessBackend::MouseEventAvailable() { return MouseRunning() && input::MouseEventAvailable(); }

void HeadlessBackend::Dump(const headless::ScriptEvent& dump) {
  const std::string path = (dumpFolder_ / dump.Path).string();
  bool written = false;
  switch (dump.What) {
    case headless::ScriptEvent::DumpText:
      written = headless::WriteFileBytes(path, headless::TextDump(vga::Display));
      break;
    case headless::ScriptEvent::DumpAttrs:
      written = headless::WriteFileBytes(path, headless::AttributeDump(vga::Display));
      break;
    case headless::ScriptEvent::DumpGraphics: written = headless::WriteGraphicsDump(vga::Display, path); break;
    case headless::ScriptEvent::DumpTitle:
      written = headless::WriteFileBytes(path, title_.TextAt(elapsedMs_) + "\n");
      break;
    default: written = WriteScreenDump(path); break;
  }
  if (!written) std::fprintf(stderr, "script line %d: cannot write '%s'\n", dump.Line, path.c_str());
}

bool HeadlessBackend::WriteScreenDump(const std::string& path) {
  const bool blinkOn = BlinkPhaseOn(elapsedMs_);  // on the virtual clock
  const int height = RenderDisplay(vga::Display, blinkOn, screen_.get());
  return WritePng(path, screen_.get(), 640, height);
}

void HeadlessBackend::Close() {
  if (closed_) return;
  closed_ = true;
  const headless::Delivery::LinesLeft left = delivery_.LinesNotRun();
  if (left.Count == 0) return;
  std::fprintf(stderr, "script: %d line%s not run, the first is line %d: %s\n", left.Count, left.Count == 1 ? "" : "s",
               left.First, ScriptLine(scriptText_, left.First).c_str());
}

void HeadlessBackend::ScriptExhausted(int stuckLine) {
  if (stuckLine > 0) std::fprintf(stderr, "script line %d: the program does not take this event\n", stuckLine);
  std::fputs("script exhausted\n", stderr);
  ExitProgram(3);
}

Backend* MakeHeadlessBackend(std::string& error) {
  std::string scriptText;
  std::error_code ignored;
  // Relative dump paths lead to the script's folder, wherever the program
  // was started from and whatever folder it changes into.
  std::filesystem::path dumpFolder = std::filesystem::current_path(ignored);
  if (const char* scriptPath = std::getenv("KOSMODYN_SCRIPT"); scriptPath != nullptr && *scriptPath != '\0') {
    scriptText = ReadScript(scriptPath, error);
    if (!error.empty()) return nullptr;
    dumpFolder = std::filesystem::absolute(scriptPath, ignored).parent_path();
  }
  headless::ParsedScript script = headless::ParseScript(scriptText);
  if (!script.Error.empty()) {
    error = std::move(script.Error);
    return nullptr;
  }
  const char* clockText = std::getenv("KOSMODYN_CLOCK");
  if (clockText == nullptr || *clockText == '\0') clockText = headless::DefaultClockStart.data();
  int64_t clockStartMs = 0;
  if (!headless::ParseClockStart(clockText, clockStartMs)) {
    error = std::string("KOSMODYN_CLOCK is not YYYY-MM-DDTHH:MM:SS: '") + clockText + "'";
    return nullptr;
  }
  auto* backend = new HeadlessBackend(std::move(script.Events), clockStartMs, std::move(dumpFolder));
  backend->KeepScriptText(std::move(scriptText));
  return backend;
}

}  // namespace kd
