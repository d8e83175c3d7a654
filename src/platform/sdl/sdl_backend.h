// The window backend: one SDL window that shows the text or graphics screen
// as a VGA monitor would (scaled sharply by whole multiples, or filling the
// window), paced at 60 frames a second, with the keyboard and mouse
// translated into the PC's codes.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/backend.h"
#include "platform/border_status.h"
#include "platform/changed_rows.h"
#include "platform/pacing.h"
#include "platform/stretch.h"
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
  void ShowStartFailure(const std::string& messages) override;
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
  // The picture shown in the window's own surface, or (rendered into
  // pixels_, `lines` of them) through the renderer.
  void PresentOnSurface(bool blinkOn, bool exposed);
  void PresentRendered(int lines);
  // Brings pixels_ up to date where the screen changed since the last frame
  // (everywhere when `everything`); gives those rows as bands.
  int RenderChangedRows(bool blinkOn, bool everything, std::span<RowBand> bands);
  bool OpenRenderer(std::string& reason);
  // The picture's place in the coordinates of pointer events, for the input.
  void PlacePointer(const window::Placement& place, int outputWidth, int outputHeight);
  // Sleeps until the machine's clock is no more than a frame ahead of the
  // real one, showing the frames that fall due meanwhile (see the .cpp).
  void KeepPace(bool toTheEnd);
  void UpdateTitle(int64_t nowNs);
  int64_t TitleDueNs() const;
  bool FullScreen() const;
  // In full screen the title's text in the border (border_status.h): drawn
  // into borderPixels_ when it or the layout changed; false when nothing
  // new is to be shown.
  bool RedrawBorderStatus(int windowWidth, int windowHeight, const window::Placement& place, bool newLayout);
  // The same on the window's surface: the old text blanked, the new one
  // drawn; the rectangles to send (at most 2) are added to `sent`.
  void UpdateBorderStatusOnSurface(SDL_Surface* surface, const window::Placement& place, bool newLayout, SDL_Rect* sent,
                                   int& count);

  SDL_Window* window_ = nullptr;
  void* x11Connection_ = nullptr;       // the window's X connection, waited on directly
  std::unique_ptr<uint32_t[]> pixels_;  // 640x480, what RenderDisplay draws
  SDL_Surface* picture_ = nullptr;      // pixels_ as a surface, for SDL's stretch
  // Only with a renderer that the user asked for (SDL_RENDER_DRIVER), or
  // when the window has no surface of its own.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;  // 640x480
  // The border's status: its pixels, as a surface and (with a renderer) a texture.
  std::unique_ptr<uint32_t[]> borderPixels_;
  SDL_Surface* borderSurface_ = nullptr;
  SDL_Texture* borderTexture_ = nullptr;
  bool borderStale_ = false;                          // the title changed since the border was drawn
  BorderArea shownBorder_;                            // where the border shows it now (empty: nowhere)
  window::Scaling scaling_ = window::Scaling::Sharp;  // for this session only
  // What the window's surface holds outside the picture: black borders for
  // this place in a surface of this size.
  window::Placement surfacePlace_;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  ShownRows shownRows_;             // what the picture in the surface shows
  PixelStretch stretch_;            // the maps of the filling scaling
  uint32_t shownPalette_[16]{};     // and in which colours, on the graphics screen
  bool graphicsRowsShown_ = false;  // the surface shows the graphics screen but for its rows marked since
  window::SdlInput input_;

  uint64_t presentedChanges_ = 0;
  bool presentedBlinkOn_ = true;
  bool redrawWanted_ = true;                     // the window lost its picture (shown, exposed, resized)
  using Pace = MachinePace<int64_t, 1'000'000>;  // on the monotonic clock's nanoseconds
  static constexpr int64_t FrameNs = Pace::Frame;
  int64_t lastFrameNs_ = 0;  // the frame slot of the last present (monotonic clock)

  // The emulated machine's clock during a run.
  bool machineWork_ = false;
  Pace pace_;

  WindowTitle title_;
  uint64_t shownTitleVersion_ = 0;
  int64_t shownNoticeEndMs_ = 0;  // the notice's end that the shown title knows of
  int64_t titleShownNs_ = 0;      // when the title bar last changed
};

Backend* MakeSdlBackend();

}  // namespace kd
