#include "platform/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <memory>

namespace kd {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The sink and whether it has refused bytes, for libpng's write callback.
struct SinkState {
  const PngSink* Sink;
  bool Refused;
};

void WriteToSink(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<SinkState*>(png_get_io_ptr(png));
  if (!state->Refused && !(*state->Sink)(std::span<const uint8_t>(data, length))) state->Refused = true;
  // A refusal ends the encoding through libpng's error path.
  if (state->Refused) png_error(png, "the sink refused the bytes");
}

void FlushNothing(png_structp) {}

// The caller reports a failure in its own words: libpng stays silent.
[[noreturn]] void JumpBack(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

void SetCompression(png_structp png, PngCompression compression) {
  if (compression == PngCompression::Fast) {
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  }
}

// Fills the libpng row for row y; the two picture kinds differ only here.
using RowFiller = void (*)(const void* source, int y, int width, png_bytep row);

struct RgbSource {
  const uint32_t* Pixels;
};

void FillRgbRow(const void* source, int y, int width, png_bytep row) {
  const uint32_t* pixels = static_cast<const RgbSource*>(source)->Pixels + static_cast<size_t>(y) * width;
  for (int x = 0; x < width; ++x) {
    row[x * 3] = static_cast<png_byte>(pixels[x] >> 16);
    row[x * 3 + 1] = static_cast<png_byte>(pixels[x] >> 8);
    row[x * 3 + 2] = static_cast<png_byte>(pixels[x]);
  }
}

struct IndexedSource {
  const PngIndexedRow* Rows;
};

// Two colour numbers a byte, the left one in the high half.
void FillIndexedRow(const void* source, int y, int width, png_bytep row) {
  const uint8_t* numbers = (*static_cast<const IndexedSource*>(source)->Rows)(y);
  for (int x = 0; x + 1 < width; x += 2)
    row[x / 2] = static_cast<png_byte>(((numbers[x] & 15) << 4) | (numbers[x + 1] & 15));
  if (width % 2 != 0) row[width / 2] = static_cast<png_byte>((numbers[width - 1] & 15) << 4);
}

// libpng reports errors by a long jump back into EncodeRows; nothing with a
// destructor lives between the setjmp and the jump.
bool EncodeRows(const PngSink& sink, int width, int height, const png_color* palette, PngCompression compression,
                RowFiller fill, const void* source, png_bytep row) {
  SinkState state{&sink, false};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &state, WriteToSink, FlushNothing);
  SetCompression(png, compression);
  if (palette != nullptr) {
    png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 16);
  } else {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
  }
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    fill(source, y, width, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return !state.Refused;
}

}  // namespace

bool EncodeRgbPng(const uint32_t* pixels, int width, int height, PngCompression compression, const PngSink& sink) {
  if (width <= 0 || height <= 0) return false;
  const auto row = std::make_unique<png_byte[]>(static_cast<size_t>(width) * 3);
  const RgbSource source{pixels};
  return EncodeRows(sink, width, height, nullptr, compression, FillRgbRow, &source, row.get());
}

bool EncodeIndexedPng(const PngIndexedRow& rows, int width, int height, const uint32_t palette[16],
                      PngCompression compression, const PngSink& sink) {
  if (width <= 0 || height <= 0) return false;
  png_color colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = {static_cast<png_byte>(palette[i] >> 16), static_cast<png_byte>(palette[i] >> 8),
                  static_cast<png_byte>(palette[i])};
  // A picture of the screen's width needs no allocation of its own.
  const size_t rowBytes = static_cast<size_t>(width + 1) / 2;
  png_byte screenRow[320];
  std::unique_ptr<png_byte[]> wideRow;
  if (rowBytes > sizeof screenRow) wideRow = std::make_unique<png_byte[]>(rowBytes);
  const IndexedSource source{&rows};
  return EncodeRows(sink, width, height, colours, compression, FillIndexedRow, &source,
                    wideRow ? wideRow.get() : screenRow);
}

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, PngCompression compression) {
  if (width <= 0 || height <= 0) return false;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  std::FILE* out = file.get();
  const PngSink sink = [out](std::span<const uint8_t> bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  };
  const bool encoded = EncodeRgbPng(pixels, width, height, compression, sink);
  // A full disk shows only when the buffered rest is written out.
  return encoded && std::fclose(file.release()) == 0;
}

}  // namespace kd
