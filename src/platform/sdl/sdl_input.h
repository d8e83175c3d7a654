// The window's events as the PC saw them: key codes and text into the
// keyboard buffer, buttons and moves into the mouse queue (in text cells),
// Ctrl+Break, Print Screen and the close button as requests.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/sdl/input_mapping.h"
#include "platform/sdl/window_scaling.h"

namespace kd::window {

// What the window itself has to do after an event.
enum class WindowRequest { None, ToggleFullScreen, ToggleScaling, Redraw };

class SdlInput {
 public:
  WindowRequest Handle(const SDL_Event& event);
  // True once after the user asked to break (so that a long delay can end).
  bool TakeBreakSeen();
  // Where the picture shown now lies, in the window's coordinates of
  // pointer events, for the cells under the pointer.
  void SetPicture(const Placement& picture) { picture_ = picture; }

 private:
  void HandleKey(const SDL_KeyboardEvent& key, WindowRequest& request);
  void HandleText(const char* text);
  void HandleButton(const SDL_MouseButtonEvent& button);
  void HandleWheel(const SDL_MouseWheelEvent& wheel);
  void MovePointer(int x, int y);
  void RequestBreak();

  uint8_t buttons_ = 0;  // bit 0 left, bit 1 right, as the mouse driver reports them
  WheelNotches wheel_;
  Placement picture_ = PlacePicture(Scaling::Fill, PictureWidth, PictureHeight, PictureHeight);
  bool dropText_ = false;  // the text that follows the last key press is not a character
  bool breakSeen_ = false;
};

}  // namespace kd::window
