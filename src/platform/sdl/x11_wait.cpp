#include "platform/sdl/x11_wait.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace kd::window {

void* X11ConnectionOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

void WaitOnX11(void* connection, int timeoutMs) {
  Display* display = static_cast<Display*>(connection);
  // Sends what is buffered and takes what has come; an event that Xlib has
  // read already would not wake poll().
  if (XEventsQueued(display, QueuedAfterFlush) > 0) return;
  pollfd incoming{ConnectionNumber(display), POLLIN, 0};
  poll(&incoming, 1, timeoutMs);  // a signal ends it early: the program acts on it at once
}

}  // namespace kd::window
