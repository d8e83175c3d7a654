#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/input.h"
#include "platform/mouse.h"
#include "platform/render.h"
#include "platform/sdl/input_mapping.h"
#include "platform/sdl/window_scaling.h"
#include "platform/vga.h"
#include "platform/web/key_codes.h"

// The page's side (web_library.js).
extern "C" {
void kd_web_open();
void kd_web_show(const uint8_t* rgba, int width, int height, int now);
void kd_web_wait(int timeoutMs, int toFrame);  // hands the browser its turn (ASYNCIFY)
int kd_web_store();                            // stores the folder in the browser (ASYNCIFY): 1 done, 0 refused
void kd_web_print(const char* utf8);
void kd_web_closed();
void kd_web_title(const char* utf8);
}

namespace kd {

namespace {

constexpr int PictureWidth = 640, PictureHeight = 480;
// A waiting menu wakes for input, a blink edge, the title, or at the latest after this.
constexpr double LongestWaitMs = 1000;
// Work that does not wait (a run as fast as the host can) lets the browser in this often.
constexpr double LongestSliceMs = 15;
// The title changes at most four times a second.
constexpr double TitleIntervalMs = 250;
// A delay that begins later than this after the last one ended starts anew.
constexpr double MostLateDelayMs = 20;
// As fast as the host can, the clock is read at every so many charges.
constexpr int UnpacedChargesPerClockRead = 16;
// Polls in a row without a change before the program counts as waiting.
constexpr int QuietPollsForIdle = 3;

WebBackend* active = nullptr;  // the one backend, for the page's calls

double NowMs() { return emscripten_get_now(); }

bool BlinkPhaseOn() { return kd::BlinkPhaseOn(static_cast<int64_t>(NowMs())); }

double NextBlinkEdgeMs(double nowMs) { return static_cast<double>(kd::NextBlinkEdgeMs(static_cast<int64_t>(nowMs))); }

// Whole milliseconds until a moment, rounded up: waking early only means waiting again.
int MillisecondsUntil(double momentMs, double nowMs) {
  return static_cast<int>(std::clamp(std::ceil(momentMs - nowMs), 0.0, LongestWaitMs));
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
  std::fflush(stdout);  // the page shows it (see kd_web_open)
  if (!open_) kd_web_open();
  open_ = true;
  return true;
}

// The frame comes first, so that a key typed while waiting for it reaches
// this very poll; a mouse poll leaves the keys queued for the next key test,
// as in the window.
void WebBackend::Poll(bool mousePoll) {
  double now = NowMs();
  if (!mousePoll && vga::Display.GraphicsShown) {
    if (counters_.GraphicsPolls == 0) counters_.FirstGraphicsPollMs = now;
    counters_.LastGraphicsPollMs = now;
    ++counters_.GraphicsPolls;
  }
  if (machineWork_) {
    PresentIfDue(now);  // a run is paced by its charges, not here
  } else if (NeedsPresent()) {
    PresentWhenDue();
    now = NowMs();
  }
  YieldWhenLong(now);
  TakeEvents(!mousePoll);
  CountPoll(now);
}

void WebBackend::IdleMousePoll() {
  if (machineWork_) {
    const double now = NowMs();
    PresentIfDue(now);
    YieldWhenLong(now);
    return;
  }
  if (NeedsPresent()) {
    PresentWhenDue();
    return;
  }
  const double now = NowMs();
  double until = now + LongestWaitMs;
  if (SomethingBlinks(vga::Display)) until = std::min(until, NextBlinkEdgeMs(now));
  if (const double titleDue = TitleDueMs(); titleDue > 0) until = std::min(until, titleDue);
  Wait(MillisecondsUntil(until, now), false);
  const double woke = NowMs();
  UpdateTitle(woke);
  TakeEvents(false);
  CountPoll(woke);
}

void WebBackend::Delay(int milliseconds) {
  if (milliseconds <= 0) return;
  NoteActivity(NowMs());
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
    PresentIfDue(now);
    if (now >= deadline) {
      YieldWhenLong(now);
      break;
    }
    double until = deadline;
    if (NeedsPresent()) until = std::min(until, FrameDueMs());
    Wait(std::max(1, MillisecondsUntil(until, now)), false);
  }
  // The program's own delay is no work of the emulated machine.
  if (machineWork_) pace_.Pause(NowMs() - start);
}

void WebBackend::BeginMachineWork() {
  machineWork_ = true;
  pace_.Restart(NowMs());
}

void WebBackend::ChargeMachineTime(double seconds, bool paced) {
  if (!machineWork_ || !open_) return;
  if (!paced) {
    // Reading the page's clock costs about what a small block of particles
    // does: as fast as the host can, it is read at every 16th charge only.
    if (++unreadCharges_ < UnpacedChargesPerClockRead) return;
    unreadCharges_ = 0;
    const double now = NowMs();
    pace_.Restart(now);
    PresentIfDue(now);
    YieldWhenLong(now);
    return;
  }
  const double now = NowMs();
  pace_.Charge(now, seconds);
  KeepPace(false);
}

void WebBackend::EndMachineWork(bool paced) {
  if (machineWork_ && open_ && paced) KeepPace(true);
  machineWork_ = false;
}

// As the window does: the run works ahead until the machine's clock passes
// the next frame, then waits to that frame; the frame shows what the machine
// has drawn by its time.
void WebBackend::KeepPace(bool toTheEnd) {
  for (;;) {
    const double now = NowMs();
    PresentIfDue(now);
    const std::optional<double> wake = pace_.WakeAt(now, toTheEnd, NeedsPresent(), FrameDueMs());
    if (!wake) {
      YieldWhenLong(now);
      return;
    }
    Wait(std::max(1, MillisecondsUntil(*wake, now)), false);
    TakeEvents(false);
  }
}

int64_t WebBackend::NowMilliseconds() { return LocalTimeMilliseconds(); }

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

void WebBackend::SetWindowStatus(std::string_view text) {
  title_.SetStatus(text);
  UpdateTitle(NowMs());
}

void WebBackend::ShowWindowNotice(std::string_view text) {
  const double now = NowMs();
  title_.ShowNotice(text, static_cast<int64_t>(now));
  UpdateTitle(now);
}

double WebBackend::TitleDueMs() const {
  const double earliest = titleShownMs_ + TitleIntervalMs;
  if (title_.Version() != shownTitleVersion_) return earliest;
  if (shownNoticeEndMs_ != 0) return std::max(earliest, static_cast<double>(shownNoticeEndMs_));
  return 0;
}

void WebBackend::UpdateTitle(double nowMs) {
  const double due = TitleDueMs();
  if (due == 0 || nowMs < due) return;
  const auto now = static_cast<int64_t>(nowMs);
  kd_web_title(title_.TextAt(now).c_str());
  shownTitleVersion_ = title_.Version();
  shownNoticeEndMs_ = title_.NoticeEndMs() > now ? title_.NoticeEndMs() : 0;
  titleShownMs_ = nowMs;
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
    NoteActivity(NowMs());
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
    case window::KeyAction::Speed: {
      const auto speed = static_cast<SpeedKey>(action.Value);
      // A held key steps the speed on; the switch would only flicker.
      if (speed != SpeedKey::ToggleUnpaced || !event.Repeat) input::RequestSpeedKey(speed);
      break;
    }
    case window::KeyAction::ToggleFullScreen:  // the page does both: full screen needs the key's own event
    case window::KeyAction::ToggleScaling: break;
  }
}

void WebBackend::TakeMouse(const WebEvent& event) {
  // The page sends the pointer in the picture's own 640x480 pixels.
  constexpr window::Placement picture{.X = 0, .Y = 0, .Width = 640, .Height = 480, .ScaleX = 1, .ScaleY = 1};
  const window::Cell cell = window::CellInPicture(picture, event.X, event.Y);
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
  const double at = NowMs();
  // Frames follow each other at exact 1/60 s steps while the program keeps up.
  lastPresentMs_ = at >= FrameDueMs() && at - FrameDueMs() < FrameMs ? FrameDueMs() : at;
  UpdateTitle(at);
}

void WebBackend::PresentWhenDue() {
  Render(false);
  Wait(static_cast<int>(LongestWaitMs), true);  // a hidden tab has no frames: the timeout ends the wait
}

void WebBackend::PresentIfDue(double nowMs) {
  if (nowMs >= FrameDueMs() && NeedsPresent()) Render(false);
}

void WebBackend::Wait(int timeoutMs, bool toFrame) {
  ++counters_.Waits;
  kd_web_wait(timeoutMs, toFrame ? 1 : 0);
  lastYieldMs_ = NowMs();
}

void WebBackend::YieldWhenLong(double nowMs) {
  if (nowMs - lastYieldMs_ >= LongestSliceMs) Wait(0, false);
}

void WebBackend::NoteActivity(double nowMs) {
  lastActivityMs_ = nowMs;
  quietPolls_ = 0;
}

void WebBackend::CountPoll(double nowMs) {
  if (vga::Display.Changes != seenChanges_) {
    seenChanges_ = vga::Display.Changes;
    NoteActivity(nowMs);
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
