#include "batch/picture_files.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "batch/failure.h"
#include "batch/input_file.h"
#include "batch/options.h"
#include "batch/output_file.h"
#include "engine/formats/pcx.h"
#include "platform/replacing_file.h"
#include "raster/draw.h"
#include "raster/palette.h"

namespace kd::batch {

namespace {

struct Palette {
  uint32_t Rgb[16];
  constexpr Palette() : Rgb{} {
    for (int i = 0; i < 16; ++i) Rgb[i] = raster::PaletteRgb(i);
  }
};
constexpr Palette RunColours;

void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<ReplacingFile*>(png_get_io_ptr(png));
  file->Write(std::span<const uint8_t>(data, length));  // a failure sticks until Commit
}
void NoFlush(png_structp) {}

// libpng reports errors by a long jump back here; nothing with a destructor
// lives between the setjmp and the jump. `rowAt(y, row)` fills one row.
template <typename RowAt>
bool EncodePng(ReplacingFile& file, int width, int height, bool indexed, png_bytep row, RowAt rowAt) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &file, WriteToFile, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), indexed ? 4 : 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    png_color colours[16];
    for (int i = 0; i < 16; ++i) {
      colours[i].red = static_cast<png_byte>(RunColours.Rgb[i] >> 16);
      colours[i].green = static_cast<png_byte>(RunColours.Rgb[i] >> 8);
      colours[i].blue = static_cast<png_byte>(RunColours.Rgb[i]);
    }
    png_set_PLTE(png, info, colours, 16);
  }
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    rowAt(y, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

template <typename RowAt>
void WritePng(const std::string& path, int width, int height, bool indexed, RowAt rowAt) {
  ReplacingFile file;
  if (!file.Open(path)) FailWriting(path);
  std::vector<png_byte> row(static_cast<size_t>(width) * 3 + 1);
  if (!EncodePng(file, width, height, indexed, row.data(), rowAt) || !file.Commit())
    FailWriting(path);
}

}  // namespace

const uint32_t* RunPalette() { return RunColours.Rgb; }

void WriteIndexedPng(const std::string& path, const raster::IndexedFrame& frame) {
  WritePng(path, frame.Width, frame.Height, true, [&](int y, png_bytep row) {
    const uint8_t* source = frame.Pixels + static_cast<size_t>(y) * frame.Width;
    std::memset(row, 0, static_cast<size_t>(frame.Width + 1) / 2);
    for (int x = 0; x < frame.Width; ++x)
      row[x / 2] |= static_cast<png_byte>((source[x] & 15) << (x % 2 ? 0 : 4));
  });
}

void WriteRgbPng(const std::string& path, const uint32_t* pixels, int width, int height) {
  WritePng(path, width, height, false, [&](int y, png_bytep row) {
    const uint32_t* source = pixels + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      row[x * 3] = static_cast<png_byte>(source[x] >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(source[x] >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(source[x]);
    }
  });
}

void BlankNoticeArea(const raster::IndexedFrame& screen) { raster::FillBar(screen, 500, 1, 616, 8, 0); }

void WriteMenuPcx(const std::string& path, const raster::IndexedFrame& screen, bool blackWhite) {
  // The menus draw the stamp on the screen, read rows 0..7 with it, then
  // draw the notice over it and read the rest; here on a copy.
  std::vector<uint8_t> copy(screen.Pixels, screen.Pixels + static_cast<size_t>(screen.Width) * screen.Height);
  const raster::IndexedFrame work{copy.data(), screen.Width, screen.Height};
  constexpr uint8_t Yellow = 14;
  raster::DrawBitmapText(work, 500, 1, "Kosmodyn 1.34E", Yellow, 1);
  std::vector<uint8_t> bytes(PcxHeaderSize);
  WritePcxHeader(bytes.data(), blackWhite);
  uint8_t scratch[PcxEncodingBufferBytes], encoded[PcxEncodingBufferBytes];
  for (int y = 0; y < work.Height; ++y) {
    const int length = EncodePcxRow(work, y, blackWhite, scratch, encoded);
    bytes.insert(bytes.end(), encoded, encoded + length);
    if (y == 7) {
      raster::FillBar(work, 500, 1, 610, 7, 0);
      raster::DrawBitmapText(work, 500, 1, "Please wait...", Yellow, 1);
    }
  }
  WriteOutputFile(path, bytes);
}

std::optional<RgbPicture> DecodePng(std::span<const uint8_t> bytes, std::string& error, int largestSide) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = "not a PNG";
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGB;
  const auto side = static_cast<png_uint_32>(largestSide);
  if (image.width == 0 || image.height == 0 || image.width > side || image.height > side) {
    png_image_free(&image);
    error = "unexpected size";
    return std::nullopt;
  }
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    error = "damaged PNG";
    return std::nullopt;
  }
  RgbPicture picture;
  picture.Width = static_cast<int>(image.width);
  picture.Height = static_cast<int>(image.height);
  picture.Pixels.resize(static_cast<size_t>(picture.Width) * picture.Height);
  for (size_t i = 0; i < picture.Pixels.size(); ++i)
    picture.Pixels[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  return picture;
}

RgbPicture ReadPng(const std::string& path) {
  // The largest RGB picture, uncompressed, and its blocks' overhead.
  constexpr size_t LargestPngBytes = size_t{LargestPictureSide} * LargestPictureSide * 3 + (size_t{1} << 20);
  std::vector<uint8_t> bytes;
  if (!ReadInputFile(path, LargestPngBytes, bytes)) Fail("cannot read " + path);
  if (bytes.size() > LargestPngBytes) Fail("cannot read " + path + ": too large");
  std::string error;
  std::optional<RgbPicture> picture = DecodePng(bytes, error);
  if (!picture) Fail("cannot read " + path + ": " + error);
  return std::move(*picture);
}

}  // namespace kd::batch
