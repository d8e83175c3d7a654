#include "platform/stretch.h"

#include <cstddef>
#include <cstring>

namespace kd {

namespace {

// The source index under the centre of output index i, about
// (i + 0.5) * n / outN, in the 16.16 fixed point of SDL's stretch, so that
// the picture stays the one that SDL gave.
int UnderCentre(int i, int n, int outN) {
  const uint64_t step = (static_cast<uint64_t>(n) << 16) / static_cast<uint64_t>(outN);
  return static_cast<int>((step / 2 + static_cast<uint64_t>(i) * step) >> 16);
}

}  // namespace

void PixelStretch::Prepare(int width, int height, int outWidth, int outHeight) {
  if (width == width_ && height == height_ && outWidth == outWidth_ && outHeight == outHeight_) return;
  width_ = width;
  height_ = height;
  outWidth_ = outWidth;
  outHeight_ = outHeight;
  column_.resize(static_cast<size_t>(outWidth));
  for (int x = 0; x < outWidth; ++x) column_[static_cast<size_t>(x)] = UnderCentre(x, width, outWidth);
  firstLine_.assign(static_cast<size_t>(height) + 1, outHeight);
  // Lines in order show rows in order: each row's first line is where the
  // line's row first reaches it.
  int row = 0;
  for (int y = 0; y < outHeight; ++y)
    for (const int shown = UnderCentre(y, height, outHeight); row <= shown; ++row)
      firstLine_[static_cast<size_t>(row)] = y;
}

void PixelStretch::Rows(const uint32_t* source, int first, int count, uint32_t* out, int outPitchPixels) const {
  const size_t lineBytes = static_cast<size_t>(outWidth_) * sizeof(uint32_t);
  for (int row = first; row < first + count; ++row) {
    const int from = FirstLineOf(row), to = FirstLineOf(row + 1);
    if (from >= to) continue;
    const uint32_t* pixels = source + static_cast<size_t>(row) * width_;
    uint32_t* line = out + static_cast<std::ptrdiff_t>(from) * outPitchPixels;
    for (int x = 0; x < outWidth_; ++x) line[x] = pixels[column_[static_cast<size_t>(x)]];
    // The row's other lines are copies of its first.
    for (int y = from + 1; y < to; ++y)
      std::memcpy(out + static_cast<std::ptrdiff_t>(y) * outPitchPixels, line, lineBytes);
  }
}

}  // namespace kd
