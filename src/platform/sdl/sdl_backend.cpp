#include "platform/sdl/sdl_backend.h"

#include <type_traits>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/render.h"
#include "platform/scale.h"
#include "platform/vga.h"
#include "platform/sdl/x11_wait.h"

namespace kd {

namespace {

constexpr int PictureWidth = 640, PictureHeight = 480;
// Bands of changed rows sent to the display a frame; more are joined.
constexpr int MaxBandsPerFrame = 16;
// The border's status is sent as up to two rectangles: the old place blanked, the new one.
constexpr int MaxBorderRects = 2;
// A wait with nothing due still ends this often: a signal does not always
// end SDL's wait, and the program acts on it (as Ctrl+Break) at its next poll.
constexpr int64_t LongestWaitNs = 1'000'000'000;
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

bool BlinkPhaseOn() { return kd::BlinkPhaseOn(MonotonicNs() / 1'000'000); }

int64_t NextBlinkEdgeNs(int64_t nowNs) { return NextBlinkEdgeMs(nowNs / 1'000'000) * 1'000'000; }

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
  // From now on the graphics screen's writers mark what they touch, which
  // the window's first frame does not need (it converts everything).
  vga::Display.TouchedBlocksRead = true;
  // SDL would otherwise quietly choose its offscreen driver and show nothing.
  if (!EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY") && !EnvironmentSet("SDL_VIDEODRIVER")) {
    reason = "no display available";
    return false;
  }
  // The core handles SIGINT, SIGTERM, SIGHUP and SIGQUIT itself (as Ctrl+Break).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // GL may be missing or fail here; a renderer, where one is needed after
  // all, is the software one, which gives the same pixels.
  if (!EnvironmentSet("SDL_RENDER_DRIVER")) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // Otherwise SDL backs the window's surface with a GL texture (slow, and GL
  // is what we avoid); direct X11 shared memory costs nothing.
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
  window_ =
      SDL_CreateWindow("Kosmodyn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    reason = SDL_GetError();
    return false;
  }
  x11Connection_ = window::X11ConnectionOf(window_);
  pixels_ = std::make_unique<uint32_t[]>(PictureWidth * PictureHeight);
  borderPixels_ = std::make_unique<uint32_t[]>(BorderStatusPitch * BorderStatusRows);
  borderSurface_ = SDL_CreateRGBSurfaceWithFormatFrom(borderPixels_.get(), BorderStatusPitch, BorderStatusRows, 32,
                                                      BorderStatusPitch * static_cast<int>(sizeof(uint32_t)),
                                                      SDL_PIXELFORMAT_XRGB8888);
  if (borderSurface_ == nullptr) {
    reason = SDL_GetError();
    return false;
  }
  SDL_SetSurfaceBlendMode(borderSurface_, SDL_BLENDMODE_NONE);
  // Without a renderer asked for, the picture goes straight into the
  // window's own surface (X11 shared memory): scaled there once, with no
  // texture to copy it from. A renderer that the user names may scale on
  // the graphics card instead.
  if (EnvironmentSet("SDL_RENDER_DRIVER") || SDL_GetWindowSurface(window_) == nullptr) {
    if (!OpenRenderer(reason)) return false;
  } else {
    picture_ =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels_.get(), PictureWidth, PictureHeight, 32,
                                           PictureWidth * static_cast<int>(sizeof(uint32_t)), SDL_PIXELFORMAT_XRGB8888);
    if (picture_ == nullptr) {
      reason = SDL_GetError();
      return false;
    }
    SDL_SetSurfaceBlendMode(picture_, SDL_BLENDMODE_NONE);
  }
  SDL_ShowCursor(SDL_DISABLE);  // the program draws its own pointer cell
  SDL_StartTextInput();

  redrawWanted_ = true;
  PresentAt(MonotonicNs());
  return true;
}

bool SdlBackend::OpenRenderer(std::string& reason) {
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    reason = SDL_GetError();
    return false;
  }
  // 0x00RRGGBB as RenderDisplay writes it.
  texture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, PictureWidth, PictureHeight);
  if (texture_ == nullptr) {
    reason = SDL_GetError();
    return false;
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  borderTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     BorderStatusPitch, BorderStatusRows);
  if (borderTexture_ == nullptr) {
    reason = SDL_GetError();
    return false;
  }
  SDL_SetTextureBlendMode(borderTexture_, SDL_BLENDMODE_NONE);
  return true;
}

void SdlBackend::Close() {
  if (picture_ != nullptr) SDL_FreeSurface(picture_);
  picture_ = nullptr;
  if (borderSurface_ != nullptr) SDL_FreeSurface(borderSurface_);
  borderSurface_ = nullptr;
  if (borderTexture_ != nullptr) SDL_DestroyTexture(borderTexture_);
  borderTexture_ = nullptr;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  x11Connection_ = nullptr;
  pixels_.reset();
  borderPixels_.reset();
  shownBorder_ = {};
  if (SDL_WasInit(0) != 0) SDL_Quit();
}

void SdlBackend::ShowStartFailure(const std::string& messages) {
  std::string text = messages;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // Without a display it fails at once; standard error has the text anyway.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Kosmodyn", text.c_str(), window_);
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
  if (machineWork_) pace_.Pause(MonotonicNs() - start);
}

void SdlBackend::BeginMachineWork() {
  machineWork_ = true;
  pace_.Restart(MonotonicNs());
}

void SdlBackend::ChargeMachineTime(double seconds, bool paced) {
  if (!machineWork_ || window_ == nullptr) return;
  const int64_t now = MonotonicNs();
  if (!paced) {
    pace_.Restart(now);
    PresentIfDue(now);
    return;
  }
  pace_.Charge(now, seconds);
  KeepPace(false);
}

void SdlBackend::EndMachineWork(bool paced) {
  if (machineWork_ && window_ != nullptr && paced) KeepPace(true);
  machineWork_ = false;
}

// The frame falls due while the run sleeps and is shown then. A slow machine
// sleeps to the end of its work, a frame at a time, taking the window's
// events on the way.
void SdlBackend::KeepPace(bool toTheEnd) {
  input_.TakeBreakSeen();
  for (;;) {
    const int64_t now = MonotonicNs();
    PresentIfDue(now);
    const std::optional<int64_t> wake = pace_.WakeAt(now, toTheEnd, NeedsPresent(), FrameDueNs());
    if (!wake) return;
    SleepUntil(*wake);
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
  if (FullScreen()) borderStale_ = true;
  shownTitleVersion_ = title_.Version();
  shownNoticeEndMs_ = title_.NoticeEndMs() > nowMs ? title_.NoticeEndMs() : 0;
  titleShownNs_ = nowNs;
}

int64_t SdlBackend::NowMilliseconds() { return LocalTimeMilliseconds(); }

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
  // Everything but the keyboard's events (SDL_KEYDOWN up to the mouse's) and
  // the wheel, which becomes keys.
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_KEYDOWN - 1) > 0) HandleEvent(event);
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEWHEEL - 1) > 0) HandleEvent(event);
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEWHEEL + 1, SDL_LASTEVENT) > 0) HandleEvent(event);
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
    case window::WindowRequest::ToggleScaling:
      scaling_ = scaling_ == window::Scaling::Sharp ? window::Scaling::Fill : window::Scaling::Sharp;
      redrawWanted_ = true;
      break;
  }
}

void SdlBackend::WaitForEvent(int64_t deadlineNs) {
  const int64_t now = MonotonicNs();
  int64_t until = deadlineNs > 0 ? deadlineNs : now + LongestWaitNs;
  if (SomethingBlinks(vga::Display)) until = std::min(until, NextBlinkEdgeNs(now));
  if (const int64_t titleDue = TitleDueNs(); titleDue > 0) until = std::min(until, titleDue);
  // Rounded up: waking before the moment would only mean waiting again.
  const int timeoutMs =
      static_cast<int>(std::clamp<int64_t>((until - now + 999'999) / 1'000'000, 0, LongestWaitNs / 1'000'000));
  // With only keyboard events (or the wheel's) waiting the wait would return
  // at once: sleep.
  if (SDL_HasEvents(SDL_KEYDOWN, SDL_MOUSEMOTION - 1) || SDL_HasEvent(SDL_MOUSEWHEEL)) {
    SDL_Delay(static_cast<Uint32>(std::min(timeoutMs, 5)));
  } else if (x11Connection_ != nullptr) {
    // SDL's wait would send itself a wake-up that may outlive the window (see x11_wait.h).
    SDL_PumpEvents();
    if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) window::WaitOnX11(x11Connection_, timeoutMs);
  } else {
    SDL_WaitEventTimeout(nullptr, timeoutMs);
  }
  PumpEvents(false);
  UpdateTitle(MonotonicNs());
}

bool SdlBackend::FullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

bool SdlBackend::RedrawBorderStatus(int windowWidth, int windowHeight, const window::Placement& place, bool newLayout) {
  if (!newLayout && !borderStale_) return false;
  borderStale_ = false;
  if (!FullScreen()) {
    const bool shown = shownBorder_.Width > 0;
    shownBorder_ = {};
    return shown;
  }
  const std::string text = title_.TextAt(MonotonicNs() / 1'000'000);
  shownBorder_ = DrawBorderStatus(text, windowWidth, windowHeight, place.X, place.Y, place.Height, borderPixels_.get());
  return true;
}

void SdlBackend::UpdateBorderStatusOnSurface(SDL_Surface* surface, const window::Placement& place, bool newLayout,
                                             SDL_Rect* sent, int& count) {
  const BorderArea old = shownBorder_;
  if (!RedrawBorderStatus(surface->w, surface->h, place, newLayout)) return;
  if (!newLayout && old.Width > 0) {  // a new layout has blanked the whole surface
    SDL_Rect blank{old.X, old.Y, old.Width, old.Height};
    SDL_FillRect(surface, &blank, SDL_MapRGB(surface->format, 0, 0, 0));
    sent[count++] = blank;
  }
  if (shownBorder_.Width <= 0) return;
  SDL_Rect from{0, 0, shownBorder_.Width, shownBorder_.Height};
  SDL_Rect to{shownBorder_.X, shownBorder_.Y, shownBorder_.Width, shownBorder_.Height};
  SDL_BlitSurface(borderSurface_, &from, surface, &to);
  sent[count++] = to;
}

bool SdlBackend::NeedsPresent() const {
  if (redrawWanted_ || borderStale_ || vga::Display.Changes != presentedChanges_) return true;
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
  const bool exposed = redrawWanted_;
  redrawWanted_ = false;
  if (renderer_ != nullptr) PresentRendered(RenderDisplay(vga::Display, blinkOn, pixels_.get()));
  else PresentOnSurface(blinkOn, exposed);
}

void SdlBackend::PresentOnSurface(bool blinkOn, bool exposed) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const int lines = vga::Display.GraphicsShown ? PictureHeight : TextPixelHeight;
  const window::Placement place = window::PlacePicture(scaling_, surface->w, surface->h, lines);
  PlacePointer(place, surface->w, surface->h);
  // The borders stay black in the surface until its size or the picture's
  // place changes; then the whole window is sent again.
  const bool newLayout =
      exposed || !(place == surfacePlace_) || surface->w != surfaceWidth_ || surface->h != surfaceHeight_;
  if (newLayout) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    surfacePlace_ = place;
    surfaceWidth_ = surface->w;
    surfaceHeight_ = surface->h;
  }
  if (place.Width <= 0 || place.Height <= 0) return;  // a window of no size shows nothing
  SDL_Rect sent[MaxBandsPerFrame + MaxBorderRects];
  int sentCount = 0;
  UpdateBorderStatusOnSurface(surface, place, newLayout, sent, sentCount);
  SDL_Rect target{place.X, place.Y, place.Width, place.Height};
  if (surface->format->format != SDL_PIXELFORMAT_XRGB8888) {
    // A display of other pixels: SDL converts and stretches.
    shownRows_.Forget();
    graphicsRowsShown_ = false;
    RenderDisplay(vga::Display, blinkOn, pixels_.get());
    SDL_Rect source{0, 0, PictureWidth, lines};
    SDL_BlitScaled(picture_, &source, surface, &target);
    SDL_UpdateWindowSurface(window_);
    return;
  }
  // Only the rows that changed since the last frame are drawn into the
  // surface, whole multiples or stretched, and sent.
  const bool sharp = place.ScaleX > 0;
  if (!sharp) stretch_.Prepare(PictureWidth, lines, place.Width, place.Height);
  RowBand bands[MaxBandsPerFrame];
  const int count = RenderChangedRows(blinkOn, newLayout, bands);
  if (count == 0 && sentCount == 0 && !newLayout) return;
  if (SDL_LockSurface(surface) != 0) {
    surfacePlace_ = {};  // drawn nothing: the next frame draws everything
    return;
  }
  const int pitchPixels = surface->pitch / static_cast<int>(sizeof(uint32_t));
  uint32_t* corner = static_cast<uint32_t*>(surface->pixels) + static_cast<ptrdiff_t>(place.Y) * pitchPixels + place.X;
  for (int i = 0; i < count; ++i) {
    const RowBand& band = bands[i];
    int firstLine = 0, endLine = 0;
    if (sharp) {
      firstLine = band.First * place.ScaleY;
      endLine = (band.First + band.Count) * place.ScaleY;
      ScalePixels(pixels_.get() + band.First * PictureWidth, PictureWidth, band.Count, place.ScaleX, place.ScaleY,
                  corner + static_cast<ptrdiff_t>(firstLine) * pitchPixels, pitchPixels);
    } else {
      firstLine = stretch_.FirstLineOf(band.First);
      endLine = stretch_.FirstLineOf(band.First + band.Count);
      stretch_.Rows(pixels_.get(), band.First, band.Count, corner, pitchPixels);
    }
    sent[sentCount++] = {place.X, place.Y + firstLine, place.Width, endLine - firstLine};
  }
  SDL_UnlockSurface(surface);
  if (newLayout) SDL_UpdateWindowSurface(window_);
  else SDL_UpdateWindowSurfaceRects(window_, sent, sentCount);
}

int SdlBackend::RenderChangedRows(bool blinkOn, bool everything, std::span<RowBand> bands) {
  vga::DisplayState& display = vga::Display;
  if (everything) {
    shownRows_.Forget();
    graphicsRowsShown_ = false;
  }
  if (!display.GraphicsShown) {
    // The text screen changes seldom and is drawn whole, then compared as
    // pixels (the cursor, the pointer and the blinking are in them).
    graphicsRowsShown_ = false;
    RenderDisplay(display, blinkOn, pixels_.get());
    return shownRows_.Update(pixels_.get(), PictureWidth * sizeof(uint32_t), TextPixelHeight, bands);
  }
  // The graphics screen is its colour numbers in the palette's colours: its
  // writers mark the rows they touch, and only those are converted. Another
  // palette, or another picture in the surface before, needs every row.
  shownRows_.Forget();
  if (!graphicsRowsShown_ || std::memcmp(shownPalette_, display.PaletteRgb, sizeof shownPalette_) != 0) {
    std::memcpy(shownPalette_, display.PaletteRgb, sizeof shownPalette_);
    MarkAllTouched(display);
    graphicsRowsShown_ = true;
  }
  return RenderTouchedRows(display, pixels_.get(), bands);
}

void SdlBackend::PresentRendered(int lines) {
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const window::Placement place = window::PlacePicture(scaling_, outputWidth, outputHeight, lines);
  PlacePointer(place, outputWidth, outputHeight);
  const SDL_Rect source{0, 0, PictureWidth, lines};
  SDL_UpdateTexture(texture_, &source, pixels_.get(), PictureWidth * static_cast<int>(sizeof(uint32_t)));
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // Nearest pixel: by whole multiples when sharp, the same pixels as ours.
  const SDL_Rect target{place.X, place.Y, place.Width, place.Height};
  SDL_RenderCopy(renderer_, texture_, &source, &target);
  // The renderer clears the borders every frame; the status is drawn again
  // into its texture only when it or the picture's place changed.
  if (RedrawBorderStatus(outputWidth, outputHeight, place, !(place == surfacePlace_)) && shownBorder_.Width > 0) {
    const SDL_Rect area{0, 0, shownBorder_.Width, shownBorder_.Height};
    SDL_UpdateTexture(borderTexture_, &area, borderPixels_.get(),
                      BorderStatusPitch * static_cast<int>(sizeof(uint32_t)));
  }
  surfacePlace_ = place;
  if (shownBorder_.Width > 0) {
    const SDL_Rect from{0, 0, shownBorder_.Width, shownBorder_.Height};
    const SDL_Rect to{shownBorder_.X, shownBorder_.Y, shownBorder_.Width, shownBorder_.Height};
    SDL_RenderCopy(renderer_, borderTexture_, &from, &to);
  }
  SDL_RenderPresent(renderer_);
}

void SdlBackend::PlacePointer(const window::Placement& place, int outputWidth, int outputHeight) {
  // Pointer events come in the window's units, which a high-density display
  // makes smaller than its pixels.
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  window::Placement inWindow = place;
  if (outputWidth > 0 && outputHeight > 0 && (windowWidth != outputWidth || windowHeight != outputHeight)) {
    inWindow.X = place.X * windowWidth / outputWidth;
    inWindow.Width = place.Width * windowWidth / outputWidth;
    inWindow.Y = place.Y * windowHeight / outputHeight;
    inWindow.Height = place.Height * windowHeight / outputHeight;
  }
  input_.SetPicture(inWindow);
}

Backend* MakeSdlBackend() { return new SdlBackend(); }

}  // namespace kd

// The module's entry (see backend.h).
extern "C" __attribute__((visibility("default"))) kd::Backend* KosmodynMakeWindowBackend() {
  return kd::MakeSdlBackend();
}
static_assert(std::is_same_v<decltype(&KosmodynMakeWindowBackend), kd::BackendFactory>);
