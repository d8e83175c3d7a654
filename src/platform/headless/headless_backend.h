// The headless backend: no window; input comes from the script of
// KOSMODYN_SCRIPT on a virtual clock that starts at KOSMODYN_CLOCK, and the
// script's dump lines write what the display shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/delivery.h"
#include "platform/window_title.h"

namespace kd {

class HeadlessBackend final : public Backend, private headless::DeliveryTarget {
 public:
  // dumpFolder: where relative dump paths lead (the script's folder).
  HeadlessBackend(std::vector<headless::ScriptEvent> events, int64_t clockStartMs, std::filesystem::path dumpFolder);

  bool IsHeadless() const override { return true; }
  bool OpenDisplay(std::string& reason) override;
  void Poll(bool mousePoll) override;
  void IdleMousePoll() override;
  void Delay(int milliseconds) override;
  int64_t NowMilliseconds() override;
  void Flush() override {}
  // The end of the program: names the script lines that were not run.
  void Close() override;
  void BeginMachineWork() override;
  void ChargeMachineTime(double seconds, bool paced) override;
  void ChargeMachineTimes(double seconds, bool paced, int times) override;
  void EndMachineWork(bool paced) override;
  void SetWindowStatus(std::string_view text) override;
  void ShowWindowNotice(std::string_view text) override;

  // The script's text, so that the warning at the end can quote a line.
  void KeepScriptText(std::string text) { scriptText_ = std::move(text); }

 private:
  void PushKey(uint8_t code) override;
  void PushExtendedKey(uint8_t scanCode) override;
  void PushMouse(uint16_t kind, uint8_t buttons, int column, int row) override;
  void PushWheel(bool up) override;
  void RequestBreak() override;
  void RequestPrintScreen() override;
  void RequestSpeedKey(uint8_t key) override;
  bool KeyAvailable() override;
  bool MouseEventAvailable() override;
  void Dump(const headless::ScriptEvent& dump) override;
  void ScriptExhausted(int stuckLine) override;

  bool WriteScreenDump(const std::string& path);

  headless::Delivery delivery_;
  int64_t clockStartMs_;
  int64_t elapsedMs_ = 0;
  // During a run the clock moves by the machine's time: the part of a
  // millisecond not yet passed, and the run's mouse polls cost nothing.
  bool machineWork_ = false;
  double machineCarryMs_ = 0;
  WindowTitle title_;
  std::filesystem::path dumpFolder_;
  std::unique_ptr<uint32_t[]> screen_;  // the rendered picture of a screen dump
  std::string scriptText_;
  bool closed_ = false;
};

}  // namespace kd
