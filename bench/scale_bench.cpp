// The window's picture made k times larger, as each frame of a run needs it:
// SDL's software stretch (what its renderer did for every frame, and what
// the filling scaling still does) beside the sharp scaling (ScalePixels
// straight into the window's surface), both into the same k x 640x480
// surface. The "ratio" counter of a sharp benchmark is the stretch's time
// over its own.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/scale.h"

namespace {

constexpr int Width = 640, Height = 480;

// A run's screen: black with a few thousand coloured particles.
std::vector<uint32_t> RunPicture() {
  std::vector<uint32_t> pixels(Width * Height, 0);
  uint32_t seed = 1;
  for (int i = 0; i < 2 * 5460; ++i) {
    seed = seed * 1103515245u + 12345u;
    pixels[(seed >> 8) % pixels.size()] = i % 2 ? 0x55FF55 : 0xFFFF55;
  }
  return pixels;
}

struct Surfaces {
  std::vector<uint32_t> Picture = RunPicture();
  SDL_Surface *Source = nullptr, *Window = nullptr;
  explicit Surfaces(int k) {
    const Uint32 format = SDL_PIXELFORMAT_XRGB8888;
    Source = SDL_CreateRGBSurfaceWithFormatFrom(Picture.data(), Width, Height, 32, Width * 4, format);
    Window = SDL_CreateRGBSurfaceWithFormat(0, Width * k, Height * k, 32, format);
    SDL_SetSurfaceBlendMode(Source, SDL_BLENDMODE_NONE);
  }
  ~Surfaces() {
    SDL_FreeSurface(Source);
    SDL_FreeSurface(Window);
  }
  Surfaces(const Surfaces&) = delete;
  Surfaces& operator=(const Surfaces&) = delete;
  bool Stretch() { return SDL_BlitScaled(Source, nullptr, Window, nullptr) == 0; }
  bool Sharp(int k) {
    kd::ScalePixels(Picture.data(), Width, Height, k, k, static_cast<uint32_t*>(Window->pixels), Window->pitch / 4);
    return true;
  }
};

template <typename Frame>
double SecondsPerFrame(Frame frame) {
  constexpr int Rounds = 200;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < Rounds; ++i) frame();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / Rounds;
}

void BM_SdlStretch(benchmark::State& state) {
  Surfaces s(static_cast<int>(state.range(0)));
  for (auto _ : state)
    if (!s.Stretch()) state.SkipWithError(SDL_GetError());
}

void BM_Sharp(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  Surfaces s(k);
  for (auto _ : state)
    if (!s.Sharp(k)) state.SkipWithError(SDL_GetError());
  state.counters["ratio"] = SecondsPerFrame([&s] { s.Stretch(); }) / SecondsPerFrame([&s, k] { s.Sharp(k); });
}

BENCHMARK(BM_SdlStretch)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sharp)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
