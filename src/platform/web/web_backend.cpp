#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/input.h"
#include "platform/render.h"
#include "platform/mouse.h"
#include "platform/sdl/input_mapping.h"
#include "platform/web/key_codes.h"
#include "platform/vga.h"

// The page's side (web_library.js).
extern "C" {
int kd_web_open();  // 1: frames paced
void kd_web_show(const uint8_t* rgba, int width, int height, int now);
void kd_web_wait(int timeoutMs, int toFrame);  // hands the browser its turn (ASYNCIFY)
void kd_web_print(const char* utf8);
void kd_web_closed();
void kd_web_title(const char* utf8);
int kd_web_store();  // stores the folder in the browser (ASYNCIFY): 1 done, 0 refused
}

namespace kd {

namespace {

constexpr int PictureWidth = 640, PictureHeight = 480;
constexpr double FrameMs = 1000.0 / 60;
// The cursor and characters with attribute bit 7 blink at about 1.9 Hz.
constexpr double BlinkHalfPeriodMs = 263;
// A waiting menu wakes for input, a blink edge, or at the latest after this.
constexpr int LongestWaitMs = 250;
// Work that does not wait (a run at full speed) lets the browser in this often.
constexpr double LongestSliceMs = 15;
// A delay that begins later than this after the last one ended starts anew.
constexpr double MostLateDelayMs = 20;
// Polls in a row without a change before the program counts as waiting.
constexpr int QuietPollsForIdle = 3;

WebBackend* active = nullptr;  // the one backend, for the page's calls

double NowMs() { return emscripten_get_now(); }

bool BlinkPhaseOn() { return static_cast<int64_t>(NowMs() / BlinkHalfPeriodMs) % 2 == 0; }

bool SomethingBlinks(const vga::DisplayState& display) {
  if (display.GraphicsShown) return false;
  if ((display.CursorStart & 0x20) == 0) return true;
  for (int cell = 0; cell < 80 * 25; ++cell)
    if (display.Text[cell * 2 + 1] & 0x80) return true;
  return false;
}

int MillisecondsToNextBlink() {
  const double now = NowMs();
  const double next = (static_cast<int64_t>(now / BlinkHalfPeriodMs) + 1) * BlinkHalfPeriodMs;
  return std::max(1, static_cast<int>(next - now + 0.999));
}

window::Modifiers ModifiersOf(int bits) {
  window::Modifiers mods;
  mods.Shift = (bits & 1) != 0;
  mods.Ctrl = (bits & 2) != 0;
  mods.LeftAlt = (bits & 4) != 0;
  mods.NumLock = (bits & 8) != 0;
  return mods;
}

// 0x00RRGGBB words to the canvas's R, G, B, A bytes (a little-endian word
// 0xAABBGGRR); the loop vectorises.
void ToCanvasBytes(const uint32_t* pixels, int count, uint8_t* out) {
  uint32_t* words = reinterpret_cast<uint32_t*>(out);
  for (int i = 0; i < count; ++i) {
    const uint32_t p = pixels[i];
    words[i] = 0xFF000000u | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
  }
}

}  // namespace

WebBackend::WebBackend()
    : pixels_(std::make_unique<uint32_t[]>(PictureWidth * PictureHeight)),
      rgba_(std::make_unique<uint8_t[]>(PictureWidth * PictureHeight * 4)) {
  active = this;
}

bool WebBackend::OpenDisplay(std::string& /*reason*/) {
  if (!open_) paced_ = kd_web_open() != 0;
  open_ = true;
  return true;
}

void WebBackend::Poll(bool mousePoll) {
  if (!mousePoll && vga::Display.GraphicsShown) {
    const double now = NowMs();
    if (counters_.GraphicsPolls == 0) counters_.FirstGraphicsPollMs = now;
    counters_.LastGraphicsPollMs = now;
    ++counters_.GraphicsPolls;
  }
  if (NeedsPresent()) {
    if (paced_) {
      // As the window does: one frame at each 1/60 s, the program waits for it.
      Render(false);
      Wait(LongestWaitMs, true);
    } else if (NowMs() - lastPresentMs_ >= FrameMs) {
      Render(false);
    }
  }
  YieldWhenLong();
  TakeEvents(!mousePoll);
  CountPoll();
}

void WebBackend::IdleMousePoll() {
  if (NeedsPresent()) {
    Render(false);
    Wait(LongestWaitMs, true);
    return;
  }
  int timeoutMs = LongestWaitMs;
  if (SomethingBlinks(vga::Display)) timeoutMs = std::min(timeoutMs, MillisecondsToNextBlink());
  Wait(timeoutMs, false);
  TakeEvents(false);
  CountPoll();
}

void WebBackend::Delay(int milliseconds) {
  if (milliseconds <= 0) return;
  NoteActivity();
  // Delays follow each other to absolute deadlines: the browser's timers wake
  // late (by 4 ms after a few in a row), so a run of short delays (1 ms for
  // each cell of a print-out) lasts what it adds up to, not four times that.
  const double start = NowMs();
  if (start - delayEndMs_ > MostLateDelayMs) delayEndMs_ = start;
  delayEndMs_ += milliseconds;
  const double deadline = delayEndMs_;
  breakSeen_ = false;
  for (;;) {
    TakeEvents(true);
    if (breakSeen_) {
      breakSeen_ = false;
      break;  // Ctrl+Break ends the program: no need to wait on
    }
    const double now = NowMs();
    if (NeedsPresent() && now - lastPresentMs_ >= FrameMs) Render(false);
    if (now >= deadline) {
      YieldWhenLong();
      break;
    }
    Wait(std::max(1, static_cast<int>(deadline - now)), false);
  }
}

int64_t WebBackend::NowMilliseconds() {
  const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  const int64_t utcMs = std::chrono::duration_cast<std::chrono::milliseconds>(since1970).count();
  const std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  return utcMs + static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

void WebBackend::Flush() {
  if (!open_) return;
  TakeEvents(true);
  Render(true);
}

void WebBackend::Close() {
  if (!open_) return;
  open_ = false;
  kd_web_closed();
}

void WebBackend::PrintText(const std::string& utf8) { kd_web_print(utf8.c_str()); }

bool WebBackend::StoreFile(const std::string& /*path*/) { return kd_web_store() != 0; }

void WebBackend::SetWindowStatus(const std::string& status) {
  kd_web_title(status.empty() ? "Kosmodyn" : ("Kosmodyn - " + status).c_str());
}

void WebBackend::TakeEvents(bool withKeys) {
  // Without keys, the keyboard's events stay queued in order for the next
  // key test, as in the window.
  for (auto it = events_.begin(); it != events_.end();) {
    if (it->What != WebEvent::Mouse && !withKeys) {
      ++it;
      continue;
    }
    if (it->What == WebEvent::Mouse) TakeMouse(*it);
    else TakeKey(*it);
    it = events_.erase(it);
    NoteActivity();
  }
}

void WebBackend::TakeKey(const WebEvent& event) {
  if (event.What == WebEvent::Text) {
    if (!dropText_) window::ForEachTypedCode(event.Utf8, [](uint8_t code) { input::PushKey(code); });
    dropText_ = false;
    return;
  }
  const window::KeyAction action =
      window::TranslateKey(static_cast<window::WindowKey>(event.Value), ModifiersOf(event.Modifiers));
  dropText_ = !action.KeepsText;
  switch (action.What) {
    case window::KeyAction::Ignore: break;
    case window::KeyAction::Code: input::PushKey(action.Value); break;
    case window::KeyAction::Extended: input::PushExtendedKey(action.Value); break;
    case window::KeyAction::Break:
      input::RequestBreak();
      breakSeen_ = true;
      break;
    case window::KeyAction::PrintScreen: input::RequestPrintScreen(); break;
    case window::KeyAction::ToggleFullScreen: break;  // the page does it: it needs the key's own event
  }
}

void WebBackend::TakeMouse(const WebEvent& event) {
  const window::Cell cell = window::CellAt(event.X, event.Y);
  const auto bit = static_cast<uint8_t>(event.Modifiers);
  if (event.Value == MousePressed) {
    if (bit == 0) return;
    buttons_ |= bit;
    input::PushMouse(MousePressed, buttons_, cell.Column, cell.Row);
  } else if (event.Value == MouseReleased) {
    if ((buttons_ & bit) == 0) return;
    buttons_ &= static_cast<uint8_t>(~bit);
    input::PushMouse(MouseReleased, buttons_, cell.Column, cell.Row);
  } else {
    if (cell.Column == vga::Display.PointerColumn && cell.Row == vga::Display.PointerRow) return;
    input::PushMouse(MouseMoved, buttons_, cell.Column, cell.Row);
  }
}

bool WebBackend::NeedsPresent() const {
  if (!open_) return false;
  if (vga::Display.Changes != presentedChanges_) return true;
  return BlinkPhaseOn() != presentedBlinkOn_ && SomethingBlinks(vga::Display);
}

void WebBackend::Render(bool now) {
  const bool blinkOn = BlinkPhaseOn();
  presentedChanges_ = vga::Display.Changes;
  presentedBlinkOn_ = blinkOn;
  const int height = RenderDisplay(vga::Display, blinkOn, pixels_.get());
  ToCanvasBytes(pixels_.get(), PictureWidth * height, rgba_.get());
  kd_web_show(rgba_.get(), PictureWidth, height, now ? 1 : 0);
  lastPresentMs_ = NowMs();
}

void WebBackend::Wait(int timeoutMs, bool toFrame) {
  ++counters_.Waits;
  kd_web_wait(timeoutMs, toFrame ? 1 : 0);
  lastYieldMs_ = NowMs();
}

void WebBackend::YieldWhenLong() {
  if (NowMs() - lastYieldMs_ >= LongestSliceMs) Wait(0, false);
}

void WebBackend::NoteActivity() {
  lastActivityMs_ = NowMs();
  quietPolls_ = 0;
}

void WebBackend::CountPoll() {
  if (vga::Display.Changes != seenChanges_) {
    seenChanges_ = vga::Display.Changes;
    NoteActivity();
  } else if (quietPolls_ < QuietPollsForIdle) {
    ++quietPolls_;
  }
}

double WebBackend::QuietMilliseconds() const {
  if (!events_.empty() || quietPolls_ < QuietPollsForIdle) return 0;
  return NowMs() - lastActivityMs_;
}

Backend* MakeWebBackend() { return new WebBackend(); }

}  // namespace kd

// --- the page's calls -------------------------------------------------------------

extern "C" {

// A key press by KeyboardEvent.code, with the character it types (UTF-8,
// empty for none). 1: the program takes it (the page stops the browser's own
// action); 0: the browser keeps it.
EMSCRIPTEN_KEEPALIVE int kd_web_key(const char* code, const char* text, int modifiers, int repeat) {
  using namespace kd;
  const bool ctrl = (modifiers & 2) != 0, alt = (modifiers & 4) != 0;
  if (active == nullptr || web::BrowserKeepsKey(code, ctrl, alt)) return 0;
  const window::WindowKey key = web::KeyOfCode(code);
  WebEvent press;
  press.What = WebEvent::Key;
  press.Value = static_cast<int>(key);
  press.Modifiers = modifiers;
  press.Repeat = repeat != 0;
  active->Queue(press);
  WebEvent typed;
  typed.What = WebEvent::Text;
  typed.Utf8 = text;
  active->Queue(typed);
  return 1;
}

// kind: 1 press, 2 release, 4 move; button: 1 left, 2 right (0 for a move);
// x, y in the 640x480 picture.
EMSCRIPTEN_KEEPALIVE void kd_web_mouse(int kind, int button, int x, int y) {
  if (kd::active == nullptr) return;
  kd::WebEvent event;
  event.What = kd::WebEvent::Mouse;
  event.Value = kind;
  event.Modifiers = button;
  event.X = x;
  event.Y = y;
  kd::active->Queue(event);
}

EMSCRIPTEN_KEEPALIVE void kd_web_set_frame_pacing(int paced) {
  if (kd::active != nullptr) kd::active->SetFramePacing(paced != 0);
}

// 0: key tests on the graphics screen, 1 and 2: the first's and the last's
// time (ms), 3: waits that gave the browser its turn.
EMSCRIPTEN_KEEPALIVE double kd_web_counter(int which) {
  if (kd::active == nullptr) return 0;
  const auto& c = kd::active->Counts();
  switch (which) {
    case 0: return c.GraphicsPolls;
    case 1: return c.FirstGraphicsPollMs;
    case 2: return c.LastGraphicsPollMs;
    case 3: return c.Waits;
    default: return 0;
  }
}

// How long the program has been waiting for the user (0: it is busy).
EMSCRIPTEN_KEEPALIVE double kd_web_quiet_ms() { return kd::active == nullptr ? 0 : kd::active->QuietMilliseconds(); }

// The text screen's cells (character, attribute), for the page's tests.
EMSCRIPTEN_KEEPALIVE const uint8_t* kd_web_text_cells() { return kd::vga::Display.Text; }

}  // extern "C"
