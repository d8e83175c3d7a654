// The flags of the program shell that other subsystems read and set.
#pragma once

namespace kd {

extern bool AutoStart;         // a command-line file was loaded: runs start without the menu
extern bool QuitRequested;     // ends the main loop
extern bool TextScreenActive;  // the text screen is in use (Print Screen may print it)

}  // namespace kd
