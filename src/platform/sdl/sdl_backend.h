// The window backend: one SDL window that shows the text or graphics screen
// as a VGA monitor would (scaled sharply by whole multiples, or filling the
// window), paced at 60 frames a second, with the keyboard and mouse
// translated into the PC's codes.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/sdl/sdl_input.h"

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

 private:
  bool OpenWindow(std::string& reason);
  // Takes the waiting events; without keys, the keyboard's events stay
  // queued for the next key test (see Poll).
  void PumpEvents(bool withKeys = true);
  void HandleEvent(const SDL_Event& event);
  // Sleeps until an event arrives or timeoutMs have passed, but not past the
  // next change of the blink phase when something on the screen blinks.
  // Keyboard events are left for the next key test.
  void WaitForEvent(int timeoutMs);
  bool NeedsPresent() const;
  void PresentWhenDue();
  void Present();
  // Draws the screen into a texture for the placement and gives the texture
  // and the part of it that holds the picture.
  SDL_Texture* DrawPicture(const window::Placement& place, int lines, bool blinkOn, SDL_Rect& source);
  // The texture for sharp scaling by `scale`, made when the scale changes;
  // nullptr when it cannot be made.
  SDL_Texture* ScaledTexture(int scale);
  // Black around the picture.
  void ClearBorders(const window::Placement& place, int outputWidth, int outputHeight);
  // The picture's place in the coordinates of pointer events, for the input.
  void PlacePointer(const window::Placement& place, int outputWidth, int outputHeight);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;         // 640x480, what RenderDisplay draws
  SDL_Texture* scaledTexture_ = nullptr;   // (640 x 480) times scaledScale_
  int scaledScale_ = 0;
  bool accelerated_ = false;  // the renderer scales on the graphics card
  window::Scaling scaling_ = window::Scaling::Sharp;  // for this session only
  std::unique_ptr<uint32_t[]> pixels_;  // 640x480, what RenderDisplay draws
  window::SdlInput input_;

  uint64_t presentedChanges_ = 0;
  bool presentedBlinkOn_ = true;
  bool redrawWanted_ = true;  // the window lost its picture (shown, exposed, resized)
  uint64_t frameTicks_ = 0;   // performance-counter ticks of one 1/60 s frame
  uint64_t lastFrame_ = 0;    // counter at the last present
};

Backend* MakeSdlBackend();

}  // namespace kd
