#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <ctime>
#include <thread>

#include "platform/render.h"
#include "platform/vga.h"

namespace kd {

namespace {

constexpr int PictureWidth = 640, PictureHeight = 480;
// The cursor and characters with attribute bit 7 blink at about 1.9 Hz.
constexpr int64_t BlinkHalfPeriodNs = 267'000'000;
// A wait with nothing due still ends this often: a signal does not always
// end SDL's wait, and the program acts on it (as Ctrl+Break) at its next poll.
constexpr int64_t LongestWaitNs = 1'000'000'000;
// A run that falls further behind the emulated machine than this (the host
// cannot keep up, or was busy elsewhere) goes on from there instead of
// racing to catch up.
constexpr int64_t MostBehindNs = 250'000'000;
// The title bar changes at most four times a second.
constexpr int64_t TitleIntervalNs = 250'000'000;

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// To an absolute time: the time spent deciding does not add up, and there is
// no busy waiting. A signal ends the sleep early; callers look at the clock.
void SleepUntil(int64_t deadlineNs) {
  const timespec until{static_cast<time_t>(deadlineNs / 1'000'000'000), static_cast<long>(deadlineNs % 1'000'000'000)};
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

bool BlinkPhaseOn() { return (MonotonicNs() / BlinkHalfPeriodNs) % 2 == 0; }

int64_t NextBlinkEdgeNs(int64_t nowNs) { return (nowNs / BlinkHalfPeriodNs + 1) * BlinkHalfPeriodNs; }

// Something on the screen looks different in the two blink phases: the text
// cursor or a character with attribute bit 7.
bool SomethingBlinks(const vga::DisplayState& display) {
  if (display.GraphicsShown) return false;
  if ((display.CursorStart & 0x20) == 0) return true;
  for (int cell = 0; cell < 80 * 25; ++cell)
    if (display.Text[cell * 2 + 1] & 0x80) return true;
  return false;
}

// The largest 4:3 window that fits the desktop (leaving room for a title
// bar), at most 1280x960 and at least 640x480.
void InitialWindowSize(int& width, int& height) {
  constexpr int TitleBarRoom = 48;
  int units = 320;  // width = 4 units, height = 3 units
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    units = std::min({units, usable.w / 4, (usable.h - TitleBarRoom) / 3});
  units = std::max(units, 160);
  width = units * 4;
  height = units * 3;
}

}  // namespace

SdlBackend::~SdlBackend() { Close(); }

bool SdlBackend::OpenDisplay(std::string& reason) {
  if (window_ != nullptr) return true;
  // SDL would otherwise quietly choose its offscreen driver and show nothing.
  if (!EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY") &&
      !EnvironmentSet("SDL_VIDEODRIVER")) {
    reason = "no display available";
    return false;
  }
  // The core handles SIGINT, SIGTERM, SIGHUP and SIGQUIT itself (as Ctrl+Break).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // GL may be missing or fail here; the software renderer gives the same pixels.
  if (!EnvironmentSet("SDL_RENDER_DRIVER")) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // Otherwise SDL backs the software renderer's window with a GL texture
  // (slow, and GL is what we avoid); direct X11 shared memory costs nothing.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    reason = SDL_GetError();
    Close();
    return false;
  }
  if (!OpenWindow(reason)) {
    Close();
    return false;
  }
  return true;
}

bool SdlBackend::OpenWindow(std::string& reason) {
  int width = 0, height = 0;
  InitialWindowSize(width, height);
  window_ = SDL_CreateWindow("Kosmodyn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  // The logical size keeps the picture 4:3 with black bars and maps the
  // pointer to picture pixels at any window size.
  if (renderer_ == nullptr || SDL_RenderSetLogicalSize(renderer_, PictureWidth, PictureHeight) != 0) {
    reason = SDL_GetError();
    return false;
  }
  // 0x00RRGGBB as the renderer writes it, the format of the window's own
  // surface: the scaled copy needs no conversion.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                               PictureWidth, PictureHeight);
  if (texture_ == nullptr) {
    reason = SDL_GetError();
    return false;
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  SDL_ShowCursor(SDL_DISABLE);  // the program draws its own pointer cell
  SDL_StartTextInput();

  pixels_ = std::make_unique<uint32_t[]>(PictureWidth * PictureHeight);
  redrawWanted_ = true;
  PresentAt(MonotonicNs());
  return true;
}

void SdlBackend::Close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  pixels_.reset();
  if (SDL_WasInit(0) != 0) SDL_Quit();
}

// The frame comes first, so that a key typed while waiting for it reaches this
// very poll. A mouse poll leaves the keys queued: in a run the keyboard is
// flushed right after the mouse poll, and a key taken there would be lost,
// which on the PC only happens to a key typed within those microseconds.
void SdlBackend::Poll(bool mousePoll) {
  if (window_ == nullptr) return;
  if (machineWork_) PresentIfDue(MonotonicNs());  // a run is paced by its charges, not here
  else if (NeedsPresent()) PresentWhenDue();
  PumpEvents(!mousePoll);
}

void SdlBackend::IdleMousePoll() {
  if (window_ == nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return;
  }
  if (machineWork_) {
    PresentIfDue(MonotonicNs());
    return;
  }
  if (NeedsPresent()) {
    PresentWhenDue();
    return;
  }
  WaitForEvent(0);
}

void SdlBackend::Delay(int milliseconds) {
  if (milliseconds <= 0) return;
  if (window_ == nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return;
  }
  // The window keeps answering meanwhile; keys typed now are queued. A frame
  // is shown when it falls due within the delay, never by stretching it.
  const int64_t start = MonotonicNs();
  const int64_t deadline = start + int64_t{milliseconds} * 1'000'000;
  input_.TakeBreakSeen();
  for (;;) {
    PumpEvents();
    // Ctrl+Break (or closing the window) ends the program: no need to wait on.
    if (input_.TakeBreakSeen()) break;
    const int64_t now = MonotonicNs();
    if (NeedsPresent() && FrameDueNs() <= now) PresentAt(now);
    if (now >= deadline) break;
    WaitForEvent(NeedsPresent() ? std::min(deadline, FrameDueNs()) : deadline);
  }
  // The program's own delay is no work of the emulated machine.
  if (machineWork_) machineDoneNs_ += MonotonicNs() - start;
}

void SdlBackend::BeginMachineWork() {
  machineWork_ = true;
  machineDoneNs_ = MonotonicNs();
}

void SdlBackend::ChargeMachineTime(double seconds, bool paced) {
  if (!machineWork_ || window_ == nullptr) return;
  const int64_t now = MonotonicNs();
  if (!paced) {
    machineDoneNs_ = now;
    PresentIfDue(now);
    return;
  }
  machineDoneNs_ = std::max(machineDoneNs_, now - MostBehindNs) + std::llround(seconds * 1e9);
  KeepPace(false);
}

void SdlBackend::EndMachineWork(bool paced) {
  if (machineWork_ && window_ != nullptr && paced) KeepPace(true);
  machineWork_ = false;
}

// The run works ahead until the machine's clock passes the next frame, then
// sleeps to that frame and shows it: each frame shows what the machine has
// drawn by its time, and the process wakes about once a frame. A slow machine
// sleeps to the end of its work, a frame at a time, taking the window's
// events on the way.
void SdlBackend::KeepPace(bool toTheEnd) {
  input_.TakeBreakSeen();
  for (;;) {
    const int64_t now = MonotonicNs();
    PresentIfDue(now);
    if (machineDoneNs_ <= now) return;
    const bool frameWanted = NeedsPresent();
    const int64_t frameDue = FrameDueNs();
    if (!toTheEnd && machineDoneNs_ - now <= FrameNs && (!frameWanted || machineDoneNs_ < frameDue)) return;
    int64_t wake = std::min(machineDoneNs_, now + FrameNs);
    if (frameWanted) wake = std::min(wake, frameDue);
    SleepUntil(wake);
    PumpEvents(false);
    if (input_.TakeBreakSeen()) return;
  }
}

void SdlBackend::SetWindowStatus(std::string_view text) {
  title_.SetStatus(text);
  if (window_ != nullptr) UpdateTitle(MonotonicNs());
}

void SdlBackend::ShowWindowNotice(std::string_view text) {
  const int64_t now = MonotonicNs();
  title_.ShowNotice(text, now / 1'000'000);
  if (window_ != nullptr) UpdateTitle(now);
}

int64_t SdlBackend::TitleDueNs() const {
  const int64_t earliest = titleShownNs_ + TitleIntervalNs;
  if (title_.Version() != shownTitleVersion_) return earliest;
  if (shownNoticeEndMs_ != 0) return std::max(earliest, shownNoticeEndMs_ * 1'000'000);
  return 0;
}

void SdlBackend::UpdateTitle(int64_t nowNs) {
  const int64_t due = TitleDueNs();
  if (due == 0 || nowNs < due) return;
  const int64_t nowMs = nowNs / 1'000'000;
  SDL_SetWindowTitle(window_, title_.TextAt(nowMs).c_str());
  shownTitleVersion_ = title_.Version();
  shownNoticeEndMs_ = title_.NoticeEndMs() > nowMs ? title_.NoticeEndMs() : 0;
  titleShownNs_ = nowNs;
}

int64_t SdlBackend::NowMilliseconds() {
  // Local time: the UTC milliseconds shifted by the zone's offset at this moment.
  const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  const int64_t utcMs = std::chrono::duration_cast<std::chrono::milliseconds>(since1970).count();
  const std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  return utcMs + static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

void SdlBackend::Flush() {
  if (window_ == nullptr) return;
  PumpEvents();
  PresentAt(MonotonicNs());
}

void SdlBackend::PumpEvents(bool withKeys) {
  SDL_Event event;
  if (withKeys) {
    while (SDL_PollEvent(&event)) HandleEvent(event);
    return;
  }
  SDL_PumpEvents();
  // Everything but the keyboard's events (SDL_KEYDOWN up to the mouse's).
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_KEYDOWN - 1) > 0) HandleEvent(event);
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_LASTEVENT) > 0) HandleEvent(event);
}

void SdlBackend::HandleEvent(const SDL_Event& event) {
  switch (input_.Handle(event)) {
    case window::WindowRequest::None: break;
    case window::WindowRequest::Redraw: redrawWanted_ = true; break;
    case window::WindowRequest::ToggleFullScreen: {
      const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
      SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      redrawWanted_ = true;
      break;
    }
  }
}

void SdlBackend::WaitForEvent(int64_t deadlineNs) {
  const int64_t now = MonotonicNs();
  int64_t until = deadlineNs > 0 ? deadlineNs : now + LongestWaitNs;
  if (SomethingBlinks(vga::Display)) until = std::min(until, NextBlinkEdgeNs(now));
  if (const int64_t titleDue = TitleDueNs(); titleDue > 0) until = std::min(until, titleDue);
  // Rounded up: waking before the moment would only mean waiting again.
  const int timeoutMs = static_cast<int>(std::clamp<int64_t>((until - now + 999'999) / 1'000'000, 0, LongestWaitNs / 1'000'000));
  // With only keyboard events waiting the wait would return at once: sleep.
  if (SDL_HasEvents(SDL_KEYDOWN, SDL_MOUSEMOTION - 1)) {
    SDL_Delay(static_cast<Uint32>(std::min(timeoutMs, 5)));
  } else {
    SDL_WaitEventTimeout(nullptr, timeoutMs);
  }
  PumpEvents(false);
  UpdateTitle(MonotonicNs());
}

bool SdlBackend::NeedsPresent() const {
  if (redrawWanted_ || vga::Display.Changes != presentedChanges_) return true;
  return BlinkPhaseOn() != presentedBlinkOn_ && SomethingBlinks(vga::Display);
}

void SdlBackend::PresentWhenDue() {
  int64_t now = MonotonicNs();
  if (now < FrameDueNs()) {
    SleepUntil(FrameDueNs());
    now = MonotonicNs();
  }
  PresentAt(now);
}

void SdlBackend::PresentIfDue(int64_t nowNs) {
  if (nowNs >= FrameDueNs() && NeedsPresent()) PresentAt(nowNs);
}

void SdlBackend::PresentAt(int64_t nowNs) {
  const int64_t due = FrameDueNs();
  Present();
  // Frames follow each other at exact 1/60 s steps while the program keeps
  // up; after a pause the next frame counts from now.
  lastFrameNs_ = nowNs >= due && nowNs - due < FrameNs ? due : nowNs;
  UpdateTitle(nowNs);
}

void SdlBackend::Present() {
  const bool blinkOn = BlinkPhaseOn();
  presentedChanges_ = vga::Display.Changes;
  presentedBlinkOn_ = blinkOn;
  redrawWanted_ = false;
  // Rendered straight into the texture where its rows lie as ours do: one
  // copy of the screen a frame instead of two.
  const int rowBytes = PictureWidth * static_cast<int>(sizeof(uint32_t));
  void* texturePixels = nullptr;
  int pitch = 0;
  int height = 0;
  if (SDL_LockTexture(texture_, nullptr, &texturePixels, &pitch) == 0) {
    if (pitch == rowBytes) height = RenderDisplay(vga::Display, blinkOn, static_cast<uint32_t*>(texturePixels));
    SDL_UnlockTexture(texture_);
  }
  if (height == 0) {
    height = RenderDisplay(vga::Display, blinkOn, pixels_.get());
    const SDL_Rect rows{0, 0, PictureWidth, height};
    SDL_UpdateTexture(texture_, &rows, pixels_.get(), rowBytes);
  }
  const SDL_Rect source{0, 0, PictureWidth, height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // The text screen's 400 lines fill the same 4:3 picture as the graphics screen's 480.
  SDL_RenderCopy(renderer_, texture_, &source, nullptr);
  SDL_RenderPresent(renderer_);
}

Backend* MakeSdlBackend() { return new SdlBackend(); }

}  // namespace kd
