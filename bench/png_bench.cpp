// The PNG dumps of the headless mode: the graphics screen of a run (2 x 5460
// particles) and the text screen, with the fast compression that the dumps
// use and with zlib's default level and libpng's filters (what they used
// before), side by side. The "ratio" counter of a fast benchmark is the
// default's time over its own; "kilobytes" is the file's size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/png_writer.h"

namespace {

using kd::PngCompression;

// A run's screen: black, two discs of particles in green and yellow, the
// elapsed time in the corner.
std::vector<uint32_t> RunScreen() {
  std::vector<uint32_t> pixels(640 * 480, 0);
  uint32_t seed = 1;
  for (int i = 0; i < 2 * 5460; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>((seed >> 8) % 640), y = static_cast<int>((seed >> 4) % 480);
    pixels[static_cast<size_t>(y * 640 + x)] = i < 5460 ? 0x55FF55 : 0xFFFF55;
  }
  for (int y = 2; y < 10; ++y)
    for (int x = 8; x < 120; x += 3) pixels[static_cast<size_t>(y * 640 + x)] = 0xAAAAAA;
  return pixels;
}

// A menu: blue cells with light grey letters in a frame of cyan.
std::vector<uint32_t> TextScreen() {
  std::vector<uint32_t> pixels(640 * 400, 0x0000AA);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      const int column = x / 8, row = y / 16;
      const bool frame = (row == 3 || row == 20) && column > 10 && column < 70;
      const bool letter = row > 4 && row < 19 && column > 20 && column < 60 && ((x * 7 + y * 3) % 5 == 0);
      if (frame) pixels[static_cast<size_t>(y * 640 + x)] = 0x00AAAA;
      if (letter) pixels[static_cast<size_t>(y * 640 + x)] = 0xAAAAAA;
    }
  return pixels;
}

double SecondsPerDump(const std::vector<uint32_t>& pixels, int height, PngCompression compression, size_t& bytes) {
  constexpr int Rounds = 20;
  const kd::PngSink count = [&bytes](std::span<const uint8_t> data) {
    bytes += data.size();
    return true;
  };
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < Rounds; ++i) {
    bytes = 0;
    kd::EncodeRgbPng(pixels.data(), 640, height, compression, count);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / Rounds;
}

void Dump(benchmark::State& state, const std::vector<uint32_t>& pixels, int height, PngCompression compression) {
  size_t bytes = 0;
  const kd::PngSink count = [&bytes](std::span<const uint8_t> data) {
    bytes += data.size();
    return true;
  };
  for (auto _ : state) {
    bytes = 0;
    if (!kd::EncodeRgbPng(pixels.data(), 640, height, compression, count)) state.SkipWithError("not encoded");
  }
  state.counters["kilobytes"] = static_cast<double>(bytes) / 1024;
  if (compression == PngCompression::Fast) {
    size_t ignored = 0;
    state.counters["ratio"] = SecondsPerDump(pixels, height, PngCompression::Small, ignored) /
                              SecondsPerDump(pixels, height, PngCompression::Fast, ignored);
  }
}

void BM_DumpGraphicsFast(benchmark::State& state) { Dump(state, RunScreen(), 480, PngCompression::Fast); }
void BM_DumpGraphicsDefault(benchmark::State& state) { Dump(state, RunScreen(), 480, PngCompression::Small); }
void BM_DumpTextFast(benchmark::State& state) { Dump(state, TextScreen(), 400, PngCompression::Fast); }
void BM_DumpTextDefault(benchmark::State& state) { Dump(state, TextScreen(), 400, PngCompression::Small); }

BENCHMARK(BM_DumpGraphicsFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpGraphicsDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpTextFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpTextDefault)->Unit(benchmark::kMillisecond);

}  // namespace
