// The browser backend: the program's screen in a canvas of the page at 1x
// (640x400 text, 640x480 graphics), frames on requestAnimationFrame, the
// browser's keyboard and mouse events as the PC's codes, the emulated
// machine's pace in runs. The program's waiting loops stay as they are: at a
// wait the backend hands the browser its turn (ASYNCIFY) until an event or a
// timer wakes it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/pacing.h"
#include "platform/window_title.h"

namespace kd {

// One browser event, kept until the program polls.
struct WebEvent {
  enum Kind : uint8_t { Key, Text, Mouse } What = Key;
  int Value = 0;      // Key: window::WindowKey; Mouse: press/release/move kind
  int Modifiers = 0;  // Key: bit 0 Shift, 1 Ctrl, 2 left Alt, 3 NumLock; Mouse: the button bit
  bool Repeat = false;
  int X = 0, Y = 0;  // Mouse: picture pixels, 640x480
  std::string Utf8;  // Text: the character the key typed
};

class WebBackend final : public Backend {
 public:
  WebBackend();
  bool IsHeadless() const override { return false; }
  bool OpenDisplay(std::string& reason) override;
  void Poll(bool mousePoll) override;
  void IdleMousePoll() override;
  void Delay(int milliseconds) override;
  int64_t NowMilliseconds() override;
  void Flush() override;
  void Close() override;
  bool HasPrintService() const override { return true; }
  void PrintText(const std::string& utf8) override;
  bool StoreFile(const std::string& path) override;
  void BeginMachineWork() override;
  void ChargeMachineTime(double seconds, bool paced) override;
  void EndMachineWork(bool paced) override;
  void SetWindowStatus(std::string_view text) override;
  void ShowWindowNotice(std::string_view text) override;

  void Queue(WebEvent event) { events_.push_back(std::move(event)); }

  // For the page's measurements: key tests while the graphics screen is
  // shown (one per run step) and the waits that handed the browser its turn.
  struct Counters {
    double GraphicsPolls = 0, FirstGraphicsPollMs = 0, LastGraphicsPollMs = 0;
    double Waits = 0;
  };
  const Counters& Counts() const { return counters_; }
  // How long the program has waited for the user: no events queued, the
  // screen unchanged and nothing but polls since then (0 while it works).
  double QuietMilliseconds() const;

 private:
  void TakeEvents(bool withKeys);
  void TakeKey(const WebEvent& event);
  void TakeMouse(const WebEvent& event);
  bool NeedsPresent() const;
  double FrameDueMs() const { return lastPresentMs_ + FrameMs; }
  // Renders the screen into the page's buffer; the page draws it on its
  // next animation frame (now: at once, for the last screen).
  void Render(bool now);
  // Renders and waits for the animation frame that draws it (a menu's pace).
  void PresentWhenDue();
  // Renders if a frame is due and something changed; never waits.
  void PresentIfDue(double nowMs);
  // Waits until the machine's clock is no more than a frame ahead of the
  // real one, rendering the frames that fall due meanwhile.
  void KeepPace(bool toTheEnd);
  // Hands the browser its turn until an event, the next animation frame
  // (toFrame) or timeoutMs.
  void Wait(int timeoutMs, bool toFrame);
  void YieldWhenLong(double nowMs);
  void UpdateTitle(double nowMs);
  double TitleDueMs() const;
  void NoteActivity(double nowMs);
  void CountPoll(double nowMs);

  using Pace = MachinePace<double, 1>;  // on the page's milliseconds
  static constexpr double FrameMs = Pace::Frame;

  std::deque<WebEvent> events_;
  std::unique_ptr<uint32_t[]> pixels_;  // 0x00RRGGBB, what RenderDisplay draws
  std::unique_ptr<uint8_t[]> rgba_;     // the canvas's bytes
  uint64_t presentedChanges_ = ~uint64_t{0};
  bool presentedBlinkOn_ = true;
  bool open_ = false;
  bool dropText_ = false;   // the character of the last key press is not typed
  bool breakSeen_ = false;  // Ctrl+Break during a delay ends it
  uint8_t buttons_ = 0;
  double lastPresentMs_ = -1e9;
  double lastYieldMs_ = 0;
  double delayEndMs_ = -1e9;  // where the program's delays so far end
  double lastActivityMs_ = 0;
  uint64_t seenChanges_ = ~uint64_t{0};
  int quietPolls_ = 0;
  Counters counters_;

  // The emulated machine's clock during a run.
  bool machineWork_ = false;
  Pace pace_;
  int unreadCharges_ = 0;  // charges since the clock was last read, as fast as the host can

  WindowTitle title_;
  uint64_t shownTitleVersion_ = ~uint64_t{0};
  int64_t shownNoticeEndMs_ = 0;
  double titleShownMs_ = -1e9;
};

Backend* MakeWebBackend();

}  // namespace kd
