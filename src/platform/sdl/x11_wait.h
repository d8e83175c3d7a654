// Waiting for the window's events on its X connection. SDL's own wait sends
// itself a wake-up over a second X connection whenever an event arrives
// during the wait; when that event ends the program (Ctrl+C, Quit, closing
// the window) the wake-up can reach the X server after the window is gone,
// and the server's BadWindow error ends the program with exit status 1.
// Nothing else in the program queues events, so no wake-up is needed: the
// program waits on the connection itself. Kept apart because Xlib's names
// (None, Window, Bool) clash with everything else.
#pragma once

#include <SDL.h>

namespace kd::window {

// The X connection of the window, or nullptr when it is not shown through X11.
void* X11ConnectionOf(SDL_Window* window);
// Returns once the connection has an event for SDL to take, a signal came,
// or timeoutMs passed; events already read by Xlib count at once.
void WaitOnX11(void* connection, int timeoutMs);

}  // namespace kd::window
