/*
 * Translates the window's SDL events into input for the emulated PC. Handle sends each event to a
 * helper, which pushes keys, typed codes or mouse events through the input functions, or leaves a
 * request that Handle returns for the window to carry out. A key press and its text arrive as two
 * events, linked by dropText_, so events must be handed over in the order SDL gave them. Mouse
 * positions become text cells through picture_, so SetPicture has to follow every change of the
 * picture's place. A break goes to the input side and is also kept as a flag for TakeBreakSeen.
 */
#include "platform/sdl/sdl_input.h"

#include "platform/input.h"
#include "platform/mouse.h"
#include "platform/sdl/input_mapping.h"
#include "platform/vga.h"

namespace kd::window {

namespace {

// SDL's codes for letters and digits are their ASCII characters (lower case for letters), so the
// cast works only while WindowKey gives them the same values. Other keys need a case here, or they
// come out as None.
WindowKey NameOf(SDL_Keycode sym) {
  if ((sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9)) return static_cast<WindowKey>(sym);
  switch (sym) {
    case SDLK_BACKSPACE: return WindowKey::Backspace;
    case SDLK_TAB: return WindowKey::Tab;
    case SDLK_RETURN: return WindowKey::Return;
    case SDLK_ESCAPE: return WindowKey::Escape;
    case SDLK_F1: return WindowKey::F1;
    case SDLK_F2: return WindowKey::F2;
    case SDLK_F3: return WindowKey::F3;
    case SDLK_F4: return WindowKey::F4;
    case SDLK_F5: return WindowKey::F5;
    case SDLK_F6: return WindowKey::F6;
    case SDLK_F7: return WindowKey::F7;
    case SDLK_F8: return WindowKey::F8;
    case SDLK_F9: return WindowKey::F9;
    case SDLK_F10: return WindowKey::F10;
    case SDLK_F11: return WindowKey::F11;
    case SDLK_F12: return WindowKey::F12;
    case SDLK_HOME: return WindowKey::Home;
    case SDLK_END: return WindowKey::End;
    case SDLK_PAGEUP: return WindowKey::PageUp;
    case SDLK_PAGEDOWN: return WindowKey::PageDown;
    case SDLK_UP: return WindowKey::Up;
    case SDLK_DOWN: return WindowKey::Down;
    case SDLK_LEFT: return WindowKey::Left;
    case SDLK_RIGHT: return WindowKey::Right;
    case SDLK_INSERT: return WindowKey::Insert;
    case SDLK_DELETE: return WindowKey::Delete;
    case SDLK_KP_0: return WindowKey::Keypad0;
    case SDLK_KP_1: return WindowKey::Keypad1;
    case SDLK_KP_2: return WindowKey::Keypad2;
    case SDLK_KP_3: return WindowKey::Keypad3;
    case SDLK_KP_4: return WindowKey::Keypad4;
    case SDLK_KP_5: return WindowKey::Keypad5;
    case SDLK_KP_6: return WindowKey::Keypad6;
    case SDLK_KP_7: return WindowKey::Keypad7;
    case SDLK_KP_8: return WindowKey::Keypad8;
    case SDLK_KP_9: return WindowKey::Keypad9;
    case SDLK_KP_PERIOD: return WindowKey::KeypadPeriod;
    case SDLK_KP_ENTER: return WindowKey::KeypadEnter;
    case SDLK_PAUSE: return WindowKey::Pause;
    case SDLK_PRINTSCREEN: return WindowKey::PrintScreen;
    default: return WindowKey::None;
  }
}

// The Shift, Ctrl tests cover the left and right keys alike, but only the left Alt counts: the
// right one is AltGr on many layouts and types characters there.
Modifiers ModifiersOf(uint16_t mod) {
  Modifiers m;
  m.Shift = (mod & KMOD_SHIFT) != 0;
  m.Ctrl = (mod & KMOD_CTRL) != 0;
  m.LeftAlt = (mod & KMOD_LALT) != 0;
  m.NumLock = (mod & KMOD_NUM) != 0;
  return m;
}

// SDL numbers the right button 3, so its number cannot serve as the bit; 0 makes HandleButton skip
// the event.
uint8_t ButtonBit(uint8_t sdlButton) {
  if (sdlButton == SDL_BUTTON_LEFT) return 1;
  if (sdlButton == SDL_BUTTON_RIGHT) return 2;
  return 0;  // the middle button and the others are not reported
}

}  // namespace

WindowRequest SdlInput::Handle(const SDL_Event& event) {
  WindowRequest request = WindowRequest::None;
  switch (event.type) {
    case SDL_KEYDOWN: HandleKey(event.key, request); break;
    case SDL_TEXTINPUT: HandleText(event.text.text); break;
    case SDL_MOUSEMOTION: MovePointer(event.motion.x, event.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: HandleButton(event.button); break;
    case SDL_MOUSEWHEEL: HandleWheel(event.wheel); break;
    case SDL_QUIT: RequestBreak(); break;  // closing the window ends the program as Ctrl+Break does
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        // SDL also sends SDL_QUIT when the last window closes, so one click may ask for the break
        // twice.
        case SDL_WINDOWEVENT_CLOSE: RequestBreak(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Keys released while another window had the focus must not stay
          // held; the lock states stay as they are.
          SDL_SetModState(static_cast<SDL_Keymod>(SDL_GetModState() & (KMOD_NUM | KMOD_CAPS)));
          // Text still expected from before the loss is no longer waited for; a stale flag could
          // swallow text that comes without a key press, as from an input method.
          dropText_ = false;
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: request = WindowRequest::Redraw; break;
        default: break;
      }
      break;
    default: break;
  }
  return request;
}

// Reading clears the flag, so several breaks between two calls are told as one.
bool SdlInput::TakeBreakSeen() {
  const bool seen = breakSeen_;
  breakSeen_ = false;
  return seen;
}

void SdlInput::HandleKey(const SDL_KeyboardEvent& key, WindowRequest& request) {
  const KeyAction action = TranslateKey(NameOf(key.keysym.sym), ModifiersOf(key.keysym.mod));
  // Set anew at every press, so a drop left by a key that gave no text does not reach the next
  // key's character.
  dropText_ = !action.KeepsText;
  switch (action.What) {
    case KeyAction::Ignore: break;
    case KeyAction::Code: input::PushKey(action.Value); break;
    case KeyAction::Extended: input::PushExtendedKey(action.Value); break;
    case KeyAction::Break: RequestBreak(); break;
    case KeyAction::PrintScreen: input::RequestPrintScreen(); break;
    case KeyAction::Speed: {
      const auto speed = static_cast<SpeedKey>(action.Value);
      // A held key steps the speed on; the switch would only flicker.
      if (speed != SpeedKey::ToggleUnpaced || key.repeat == 0) input::RequestSpeedKey(speed);
      break;
    }
    case KeyAction::ToggleFullScreen:
      // SDL marks auto-repeat with a nonzero repeat; without the test a held key would switch back
      // and forth.
      if (key.repeat == 0) request = WindowRequest::ToggleFullScreen;
      break;
    case KeyAction::ToggleScaling:
      if (key.repeat == 0) request = WindowRequest::ToggleScaling;
      break;
  }
}

void SdlInput::HandleText(const char* text) {
  // The text of a key press follows its key event; it is dropped when the
  // key was taken as something else (Alt+letter, Ctrl+key).
  if (dropText_) {
    // One press drops one text event at most.
    dropText_ = false;
    return;
  }
  ForEachTypedCode(text, [](uint8_t code) { input::PushKey(code); });
}

void SdlInput::HandleButton(const SDL_MouseButtonEvent& button) {
  const uint8_t bit = ButtonBit(button.button);
  if (bit == 0) return;
  // With 400 lines shown sharply in a 640x480 window the picture starts at y = 40, so point (100,
  // 100) gives column 100 * 80 / 640 = 12 and row 60 * 25 / 400 = 3. A click in the black border
  // counts for the nearest edge cell.
  const Cell cell = CellInPicture(picture_, button.x, button.y);
  if (button.type == SDL_MOUSEBUTTONDOWN) {
    // The state is changed before the push, so the event carries the buttons as they are
    // afterwards: right pressed while left is held sends 3.
    buttons_ |= bit;
    input::PushMouse(MousePressed, buttons_, cell.Column, cell.Row);
  } else if (buttons_ & bit) {
    // Reached only for a button whose press was seen here; releasing left from state 3 leaves 2.
    buttons_ &= static_cast<uint8_t>(~bit);
    input::PushMouse(MouseReleased, buttons_, cell.Column, cell.Row);
  }
}

// In the direction the desktop is set to scroll (a "natural" setting is
// kept), as keys of the screen shown.
void SdlInput::HandleWheel(const SDL_MouseWheelEvent& wheel) {
  // preciseY can be a fraction of a notch, so an event may yield no whole notch and push nothing.
  const int notches = wheel_.Take(wheel.preciseY);
  if (notches != 0) input::PushWheel(notches);
}

void SdlInput::MovePointer(int x, int y) {
  // Moves within a cell mean nothing to the program; the queue places the
  // pointer cell (and has it redrawn) when the cell changes.
  const Cell cell = CellInPicture(picture_, x, y);
  if (cell.Column == vga::Display.PointerColumn && cell.Row == vga::Display.PointerRow) return;
  // The held buttons go along, so a drag can be told from a plain move.
  input::PushMouse(MouseMoved, buttons_, cell.Column, cell.Row);
}

void SdlInput::RequestBreak() {
  input::RequestBreak();
  breakSeen_ = true;
}

}  // namespace kd::window
