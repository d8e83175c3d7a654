// What the platform keeps between calls, in one value: the console's cursor,
// window and attribute, the graphics screen's drawing state, the display,
// the input queues, the hooks, the backend, the machine clock, the mouse,
// the reserved memory, the printer, the program's arguments, the random
// generator and the replacing files. Each part of the platform keeps its
// fields here and nowhere else; the rest of the program sees none of it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/quiet_backend.h"
#include "platform/replacing_file.h"
#include "platform/system.h"
#include "platform/vga.h"

namespace kd {

// A fixed ring of N entries.
template <typename T, int N>
struct InputRing {
  T Items[N];
  int Head = 0, Count = 0;

  int Free() const { return N - Count; }
  void Push(const T& item) {  // when full, the oldest entry makes room
    if (Count == N) {
      Head = (Head + 1) % N;
      --Count;
    }
    Items[(Head + Count) % N] = item;
    ++Count;
  }
  T Pop() {
    T item = Items[Head];
    Head = (Head + 1) % N;
    --Count;
    return item;
  }
  void Clear() { Head = Count = 0; }
};

// The text window in absolute 0-based cells, inclusive.
struct ConsoleWindow {
  int Left = 0, Top = 0, Right = 79, Bottom = 24;
};

struct ConsoleState {
  ConsoleWindow Window;                 // where text goes; the whole screen
  int CursorColumn = 0, CursorRow = 0;  // absolute, 0-based, always inside the window; the top left
  bool WrapPending = false;             // the window's last cell was written: the next character scrolls first
  uint8_t Attribute = 0x07;             // of the characters written; light grey on black
};

struct DrawingState {
  uint8_t Colour = 15, Background = 0;  // of lines and text, and of an empty fill
  int Pattern = SolidFill;              // of bars and filled ellipses
  uint8_t FillColour = 15;
  int Font = DefaultFont, Size = 1;  // of OutTextXY
};

struct GraphicsState {
  DrawingState Drawing;  // as InitGraph leaves it
  bool Open = false;     // the graphics screen is open
  // The display is asked once; later openings reuse its answer.
  bool DisplayChecked = false, DisplayAvailable = false;
  std::string DisplayReason;  // why it is not available, one line
};

struct InputState {
  InputRing<uint8_t, 256> Keys;           // the keyboard buffer: codes, 0 before an extended key's scan code
  InputRing<MouseEvent, 64> MouseEvents;  // presses, releases, moves, in 0-based cells
  InputRing<SpeedKey, 16> SpeedKeys;      // raised by keys and the script only, never by a signal handler
  uint8_t ButtonsHeld = 0;                // after the latest mouse event
  // Set from signal handlers: lock-free atomics only.
  std::atomic<bool> BreakRequested{false};
  std::atomic<bool> PrintScreenRequested{false};
  static_assert(std::atomic<bool>::is_always_lock_free);
};

struct HookState {
  HookHandler Break = nullptr;        // Ctrl+Break; none: the program ends
  HookHandler PrintScreen = nullptr;  // Print Screen; none: nothing happens
  bool PrintScreenRunning = false;    // its own delays poll: no second print-out inside it
  SpeedHandler Speed = nullptr;       // the speed keys; none: they do nothing
};

struct BackendState {
  QuietBackend Quiet;                      // the stand-in
  Backend* Current = &Quiet;               // the one in use; the stand-in until start-up chooses
  BackendFactory WindowFactory = nullptr;  // the window's, when the executable registered it
};

struct MachineClockState {
  bool Active = false;  // between BeginMachineWork and EndMachineWork
  bool Paced = true;    // false: as fast as the host can (Ctrl+F10)
};

struct MouseState {
  bool Running = false;  // between MouseStart and MouseStop
  int ShowCount = -1;    // as a mouse driver counts: 0 = shown, below 0 = hidden; never above 0
};

struct MemoryState {
  std::vector<void*> Reserved;  // the blocks reserved at start-up, freed at the end
  long long ReservedBytes = 0;  // their size
};

struct PrinterState {
  std::string Job;  // what the spooler gets at the end of the print-out
  // The cause (errno) of the first failed write of this print-out, 0 while
  // none failed; the rest of a print-out that failed is not written.
  int JobError = 0;
};

struct ReplacingFileState {
  std::atomic<WriteCall> Write{nullptr};  // the write call of tests that fill the disk; none: write(2)
  std::atomic<unsigned> Temporaries{0};   // temporary names made, for the next unique one
};

struct PlatformState {
  ConsoleState Console;
  GraphicsState Graphics;
  vga::DisplayState Display = vga::InitialDisplay();  // what the screen shows; as DOS leaves it
  InputState Input;
  HookState Hooks;
  BackendState Backends;
  MachineClockState MachineClock;
  MouseState Mouse;
  MemoryState Memory;
  PrinterState Printer;
  std::vector<std::string> Arguments;            // the command line as start-up received it
  std::string StartupMessages;                   // the lines of start-up's messages, for a failed start's box
  uint64_t RandomState = 0x853C49E6748FEA9BULL;  // the uniform generator's (PCG32), as before Randomize
  ReplacingFileState ReplacingFiles;
};

// The platform's one state.
extern PlatformState Platform;

}  // namespace kd
