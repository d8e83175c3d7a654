// A picture save of a screen full of particles, colour and black and white,
// set against one 60 Hz frame (16.7 ms): the "frames" counter is the save's
// length in frames. The "allocations" counter must stay 0. The writer reads
// the indexed screen directly; the last benchmark shows what reading it
// through GetPixel would cost by itself.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

#include "app/pictures/pcx.h"
#include "platform/graphics.h"
#include "platform/system.h"

namespace {

std::atomic<long> Allocations{0};

}  // namespace

// Counting replacements of the global allocation functions; GCC takes the
// malloc/free pair inside them for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++Allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr double FrameSeconds = 1.0 / 60;

// Runs the body and gives the mean length of one iteration in 60 Hz frames.
template <typename Body>
double RunInFrames(benchmark::State& state, Body body) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) body();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / static_cast<double>(state.iterations()) / FrameSeconds;
}

void OpenParticleScreen() {
  static bool started = false;
  if (!started) {
    static char name[] = "pcx_bench";
    static char* argv[] = {name, nullptr};
    setenv("KOSMODYN_PLATFORM", "headless", 0);
    setenv("KOSMODYN_FREE_BYTES", "100000000", 1);
    kd::PlatformInit(1, argv);
    started = true;
  }
  int driver = 0, mode = 0;
  kd::DetectGraph(driver, mode);
  kd::InitGraph(driver, mode, "");
  kd::SetFillStyle(kd::SolidFill, 0);
  // Two full galaxies of particles scattered over the screen.
  uint32_t seed = 1;
  for (int i = 0; i < 2 * 5460; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>((seed >> 8) % kd::ScreenWidth);
    const int y = static_cast<int>((seed >> 4) % kd::ScreenHeight);
    kd::PutPixel(x, y, i < 5460 ? 10 : 14);
  }
}

void SavePicture(benchmark::State& state, bool blackWhite) {
  OpenParticleScreen();
  const std::string file = "/tmp/kd_pcx_bench_" + std::to_string(getpid()) + ".PCX";
  bool ok = true;
  const long before = Allocations;
  const double frames = RunInFrames(state, [&] {
    if (blackWhite) kd::SavePcxBlackWhite(file, false, ok);
    else kd::SavePcxColour(file, false, ok);
  });
  const long allocations = Allocations - before;
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["frames"] = frames;
  if (!ok) state.SkipWithError("the picture was not saved");
  unlink(file.c_str());
  kd::CloseGraph();
}

void BM_SaveColourPicture(benchmark::State& state) { SavePicture(state, false); }
void BM_SaveBlackWhitePicture(benchmark::State& state) { SavePicture(state, true); }

// The screen read pixel by pixel, as the writer could: the cost of the 307,200
// reads by themselves.
void BM_ReadScreenByGetPixel(benchmark::State& state) {
  OpenParticleScreen();
  state.counters["frames"] = RunInFrames(state, [] {
    unsigned sum = 0;
    for (int y = 0; y < kd::ScreenHeight; ++y)
      for (int x = 0; x < kd::ScreenWidth; ++x) sum += kd::GetPixel(x, y);
    benchmark::DoNotOptimize(sum);
  });
  kd::CloseGraph();
}

BENCHMARK(BM_SaveColourPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBlackWhitePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScreenByGetPixel)->Unit(benchmark::kMillisecond);

}  // namespace
