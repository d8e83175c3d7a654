// The window backend: one SDL window that shows the text or graphics screen
// as a VGA monitor would, paced at 60 frames a second, with the keyboard and
// mouse translated into the PC's codes.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/sdl/sdl_input.h"
#include "platform/window_title.h"

namespace kd {

class SdlBackend final : public Backend {
 public:
  SdlBackend() = default;
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  bool IsHeadless() const override { return false; }
  bool OpenDisplay(std::string& reason) override;
  void Poll(bool mousePoll) override;
  void IdleMousePoll() override;
  void Delay(int milliseconds) override;
  int64_t NowMilliseconds() override;
  void Flush() override;
  void Close() override;
  void BeginMachineWork() override;
  void ChargeMachineTime(double seconds, bool paced) override;
  void EndMachineWork(bool paced) override;
  void SetWindowStatus(std::string_view text) override;
  void ShowWindowNotice(std::string_view text) override;

 private:
  bool OpenWindow(std::string& reason);
  // Takes the waiting events; without keys, the keyboard's events stay
  // queued for the next key test (see Poll).
  void PumpEvents(bool withKeys = true);
  void HandleEvent(const SDL_Event& event);
  // Sleeps until an event arrives or the deadline (monotonic ns; 0: none)
  // has passed, but not past the next change that the window must show: the
  // blink phase when something blinks, the title. Keyboard events are left
  // for the next key test.
  void WaitForEvent(int64_t deadlineNs);
  bool NeedsPresent() const;
  // When the next frame may be shown.
  int64_t FrameDueNs() const { return lastFrameNs_ + FrameNs; }
  // Sleeps until the next frame is due, then shows it.
  void PresentWhenDue();
  // Shows a frame if one is due by now and something changed; never sleeps.
  void PresentIfDue(int64_t nowNs);
  void PresentAt(int64_t nowNs);
  void Present();
  // Sleeps until the machine's clock is no more than a frame ahead of the
  // real one, showing the frames that fall due meanwhile (see the .cpp).
  void KeepPace(bool toTheEnd);
  void UpdateTitle(int64_t nowNs);
  int64_t TitleDueNs() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::unique_ptr<uint32_t[]> pixels_;  // 640x480, what RenderDisplay draws
  window::SdlInput input_;

  uint64_t presentedChanges_ = 0;
  bool presentedBlinkOn_ = true;
  bool redrawWanted_ = true;  // the window lost its picture (shown, exposed, resized)
  static constexpr int64_t FrameNs = 1000000000 / 60;
  int64_t lastFrameNs_ = 0;  // the frame slot of the last present (monotonic clock)

  // The emulated machine's clock during a run: when its work so far is done
  // there, on the monotonic clock.
  bool machineWork_ = false;
  int64_t machineDoneNs_ = 0;

  WindowTitle title_;
  uint64_t shownTitleVersion_ = 0;
  int64_t shownNoticeEndMs_ = 0;  // the notice's end that the shown title knows of
  int64_t titleShownNs_ = 0;      // when the title bar last changed
};

Backend* MakeSdlBackend();

}  // namespace kd
