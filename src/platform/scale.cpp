#include "platform/scale.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kd {

namespace {

void ScaleRowPlain(const uint32_t* source, int width, int scale, uint32_t* out) {
  for (int x = 0; x < width; ++x)
    for (int i = 0; i < scale; ++i) *out++ = source[x];
}

#if defined(__SSE2__)
// Four pixels at a time, spread over 4 x scale pixels with shuffles (scales
// 2 to 4, the usual windows) or stores of the pixel in all four lanes.
template <bool Streaming>
void ScaleRowVector(const uint32_t* source, int width, int scale, uint32_t* out) {
  const auto store = [](__m128i* to, __m128i v) {
    if constexpr (Streaming) _mm_stream_si128(to, v);
    else _mm_storeu_si128(to, v);
  };
  int x = 0;
  __m128i* to = reinterpret_cast<__m128i*>(out);
  switch (scale) {
    case 2:
      for (; x + 4 <= width; x += 4, to += 2) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        store(to, _mm_unpacklo_epi32(v, v));
        store(to + 1, _mm_unpackhi_epi32(v, v));
      }
      break;
    case 3:
      for (; x + 4 <= width; x += 4, to += 3) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        store(to, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 0, 0)));
        store(to + 1, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 1, 1)));
        store(to + 2, _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 2)));
      }
      break;
    case 4:
      for (; x + 4 <= width; x += 4, to += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        store(to, _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 0, 0, 0)));
        store(to + 1, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 1, 1, 1)));
        store(to + 2, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 2, 2)));
        store(to + 3, _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 3)));
      }
      break;
    default: {
      // Larger scales: the pixel in all lanes, stored over its block; the
      // last store of a block may reach into the next, which the next
      // pixel overwrites. The row's last pixel is left to the plain loop.
      const int wholeStores = scale / 4;
      for (; x + 1 < width; ++x) {
        const __m128i v = _mm_set1_epi32(static_cast<int>(source[x]));
        uint32_t* block = out + static_cast<size_t>(x) * scale;
        for (int i = 0; i < wholeStores; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 4 * i), v);
        if (scale % 4 != 0) _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 4 * wholeStores), v);
      }
      break;
    }
  }
  ScaleRowPlain(source + x, width - x, scale, out + static_cast<size_t>(x) * scale);
}
#endif

void ScaleRow(const uint32_t* source, int width, int scale, uint32_t* out) {
  if (scale == 1) {
    std::memcpy(out, source, static_cast<size_t>(width) * sizeof(uint32_t));
    return;
  }
#if defined(__SSE2__)
  ScaleRowVector<false>(source, width, scale, out);
#else
  ScaleRowPlain(source, width, scale, out);
#endif
}

}  // namespace

void ScalePixels(const uint32_t* source, int width, int height, int scaleX, int scaleY, uint32_t* out,
                 int outPitchPixels) {
#if defined(__SSE2__)
  // The window's picture is written once and read by the display, not by
  // us: stores past the cache spare reading every line in first. Each line
  // is scaled again rather than copied, since a copy would read it back.
  const bool aligned = reinterpret_cast<uintptr_t>(out) % 16 == 0 && outPitchPixels % 4 == 0;
  if (aligned && scaleX >= 2 && scaleX <= 4) {
    for (int y = 0; y < height; ++y)
      for (int i = 0; i < scaleY; ++i) {
        uint32_t* line = out + (static_cast<size_t>(y) * scaleY + i) * outPitchPixels;
        ScaleRowVector<true>(source + static_cast<size_t>(y) * width, width, scaleX, line);
      }
    _mm_sfence();
    return;
  }
#endif
  const size_t rowBytes = static_cast<size_t>(width) * scaleX * sizeof(uint32_t);
  for (int y = 0; y < height; ++y) {
    uint32_t* first = out + static_cast<size_t>(y) * scaleY * outPitchPixels;
    ScaleRow(source + static_cast<size_t>(y) * width, width, scaleX, first);
    // The other lines of the row are copies of its first.
    for (int i = 1; i < scaleY; ++i) std::memcpy(first + static_cast<size_t>(i) * outPitchPixels, first, rowBytes);
  }
}

}  // namespace kd
