// The survey sheet's encoder on several threads: libpng reads back every
// pixel, whatever the size and the number of bands (one band, more threads
// than rows, bands over a chunk's worth of random bytes).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "batch/banded_png.h"
#include "batch/picture_files.h"

namespace {

TEST(BatchBandedPng, EveryPixelReadsBack) {
  struct Case {
    int Width, Height, Threads;
    bool Noise;
  };
  const Case cases[] = {{1, 1, 1, false},      {7, 3, 8, true},        {640, 480, 1, false},
                        {640, 480, 15, false}, {2960, 2360, 15, true}, {333, 97, 4, true}};
  std::mt19937 random(5);
  for (const Case& c : cases) {
    std::vector<uint32_t> pixels(static_cast<size_t>(c.Width) * c.Height);
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = c.Noise ? random() & 0xFFFFFF : (i % 97 == 0 ? 0xFFFF55u : i % 13 == 0 ? 0x5555FFu : 0);
    const std::vector<uint8_t> png = kd::batch::EncodeRgbPngInBands(pixels.data(), c.Width, c.Height, c.Threads);
    std::string error;
    const auto picture = kd::batch::DecodePng(png, error);
    ASSERT_TRUE(picture) << c.Width << "x" << c.Height << ": " << error;
    EXPECT_EQ(picture->Width_px, c.Width);
    EXPECT_EQ(picture->Height_px, c.Height);
    EXPECT_EQ(picture->Pixels, pixels) << c.Width << "x" << c.Height << " on " << c.Threads;
  }
}

}  // namespace
