// The PNG encoder: both compressions and both kinds of picture decode back to
// their pixels, and a sink that refuses bytes ends the encoding with false.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../png_pixels.h"
#include "platform/png_writer.h"

namespace kd {
namespace {

using Bytes = std::vector<uint8_t>;

test::PngPicture Decode(const Bytes& png) { return test::DecodePng(png.data(), png.size()); }

// The sink appends each piece, since the encoder may hand over the file in several, and returns
// true to ask for more. It holds a reference to out, which must outlive it.
PngSink Collect(Bytes& out) {
  return [&out](std::span<const uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
  };
}

TEST(PngWriter, RgbPicturesDecodeToTheirPixelsWithEitherCompression) {
  constexpr int Width = 37, Height = 11;
  std::vector<uint32_t> pixels(Width * Height);
  // The multiplication scatters the values over all 24 bits, so swapped channels or shifted rows
  // would show.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  for (PngCompression compression : {PngCompression::Fast, PngCompression::Small}) {
    Bytes png;
    ASSERT_TRUE(EncodeRgbPng(pixels.data(), Width, Height, compression, Collect(png)));
    const test::PngPicture d = Decode(png);
    EXPECT_EQ(d.Width, Width);
    EXPECT_EQ(d.Height, Height);
    EXPECT_EQ(d.Pixels, pixels) << (compression == PngCompression::Fast ? "fast" : "small");
  }
}

// Odd and even widths: two colour numbers share a byte, the last one alone.
TEST(PngWriter, IndexedPicturesShowTheirPalette) {
  uint32_t palette[16];
  // The largest entry, 15 * 0x110F07 = 0xFFE169, still fits in 24 bits, and all 16 entries differ.
  for (int i = 0; i < 16; ++i) palette[i] = static_cast<uint32_t>(i * 0x110F07);
  for (int width : {1, 2, 15, 640}) {
    constexpr int Height = 5;
    std::vector<uint8_t> numbers(static_cast<size_t>(width * Height));
    for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<uint8_t>((i * 7 + i / 3) % 16);
    // Hands the encoder a pointer to row y inside numbers, which therefore must not be resized
    // during the encoding.
    const PngIndexedRow rows = [&](int y) { return numbers.data() + y * width; };
    Bytes png;
    ASSERT_TRUE(EncodeIndexedPng(rows, width, Height, palette, PngCompression::Fast, Collect(png)));
    const test::PngPicture d = Decode(png);
    // Stops here if the picture could not be decoded, before the loop indexes its pixels.
    ASSERT_EQ(d.Pixels.size(), numbers.size()) << "width " << width;
    for (size_t i = 0; i < numbers.size(); ++i)
      ASSERT_EQ(d.Pixels[i], palette[numbers[i]]) << "width " << width << " pixel " << i;
  }
}

TEST(PngWriter, RefusedBytesEndTheEncoding) {
  std::vector<uint32_t> pixels(640 * 480, 0x123456);
  for (int refusedCall : {0, 1, 3}) {
    int calls = 0;
    // Accepts refusedCall pieces and refuses the next. With 1, the first call returns true and the
    // second false, so exactly 2 calls are expected; a third would mean that the encoder ignored
    // the refusal.
    const PngSink sink = [&](std::span<const uint8_t>) { return calls++ < refusedCall; };
    EXPECT_FALSE(EncodeRgbPng(pixels.data(), 640, 480, PngCompression::Fast, sink)) << refusedCall;
    EXPECT_EQ(calls, refusedCall + 1) << "no bytes are offered after the refusal";
  }
  // A width of 0 is refused even though this sink accepts everything.
  EXPECT_FALSE(
      EncodeRgbPng(pixels.data(), 0, 480, PngCompression::Fast, [](std::span<const uint8_t>) { return true; }));
}

}  // namespace
}  // namespace kd
