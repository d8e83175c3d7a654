// The window's picture made larger, as each frame of a run needs it: SDL's
// software stretch (what its renderer did for every frame) beside the sharp
// scaling (ScalePixels) and the filling one (PixelStretch), each straight
// into a surface of the window's size. The "ratio" counter of one of ours is
// the SDL stretch's time to the same size over its own.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/scale.h"
#include "platform/stretch.h"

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
  Surfaces(int outWidth, int outHeight) {
    const Uint32 format = SDL_PIXELFORMAT_XRGB8888;
    Source = SDL_CreateRGBSurfaceWithFormatFrom(Picture.data(), Width, Height, 32, Width * 4, format);
    Window = SDL_CreateRGBSurfaceWithFormat(0, outWidth, outHeight, 32, format);
    SDL_SetSurfaceBlendMode(Source, SDL_BLENDMODE_NONE);
  }
  ~Surfaces() {
    SDL_FreeSurface(Source);
    SDL_FreeSurface(Window);
  }
  Surfaces(const Surfaces&) = delete;
  Surfaces& operator=(const Surfaces&) = delete;
  uint32_t* Out() const { return static_cast<uint32_t*>(Window->pixels); }
  int PitchPixels() const { return Window->pitch / 4; }
  void Stretch() { SDL_BlitScaled(Source, nullptr, Window, nullptr); }
};

template <typename Frame>
double SecondsPerFrame(Frame frame) {
  constexpr int Rounds = 200;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < Rounds; ++i) frame();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / Rounds;
}

template <typename Frame>
void Measure(benchmark::State& state, Surfaces& s, Frame frame) {
  for (auto _ : state) frame();
  state.counters["ratio"] = SecondsPerFrame([&s] { s.Stretch(); }) / SecondsPerFrame(frame);
}

void BM_SdlStretch(benchmark::State& state) {
  Surfaces s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) s.Stretch();
}

void BM_Sharp(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  Surfaces s(Width * k, Height * k);
  Measure(state, s, [&s, k] { kd::ScalePixels(s.Picture.data(), Width, Height, k, k, s.Out(), s.PitchPixels()); });
}

void BM_Fill(benchmark::State& state) {
  Surfaces s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  kd::PixelStretch stretch;
  stretch.Prepare(Width, Height, s.Window->w, s.Window->h);
  Measure(state, s, [&s, &stretch] { stretch.Rows(s.Picture.data(), 0, Height, s.Out(), s.PitchPixels()); });
}

BENCHMARK(BM_SdlStretch)->Args({1280, 960})->Args({1920, 1440})->Args({1440, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sharp)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fill)->Args({1440, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace
