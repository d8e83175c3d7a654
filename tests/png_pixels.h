// The tests' one PNG reader: a PNG file, or its bytes, as 0x00RRGGBB pixels
// (libpng's simplified reading), and the pixels back as the standard
// palette's colour numbers.
#pragma once

#include <png.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "raster/palette.h"

namespace kd::test {

struct PngPicture {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;  // 0x00RRGGBB, row 0 first; empty when unreadable
};

namespace png_detail {

inline PngPicture Finish(png_image& image, bool begun) {
  PngPicture picture;
  if (!begun) return picture;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return picture;
  picture.Width = static_cast<int>(image.width);
  picture.Height = static_cast<int>(image.height);
  picture.Pixels.reserve(rgb.size() / 3);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    picture.Pixels.push_back(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
  return picture;
}

}  // namespace png_detail

inline PngPicture DecodePng(const void* bytes, size_t size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  return png_detail::Finish(image, png_image_begin_read_from_memory(&image, bytes, size) != 0);
}

inline PngPicture ReadPngFile(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  return png_detail::Finish(image, png_image_begin_read_from_file(&image, path.c_str()) != 0);
}

// The colour number of each pixel in the standard palette; 255 for a colour
// that is not in it.
inline std::vector<uint8_t> PaletteNumbers(const std::vector<uint32_t>& pixels) {
  std::map<uint32_t, uint8_t> colourOf;
  for (int c = 0; c < 16; ++c) colourOf[raster::PaletteRgb(c)] = static_cast<uint8_t>(c);
  std::vector<uint8_t> numbers;
  numbers.reserve(pixels.size());
  for (const uint32_t pixel : pixels) {
    const auto found = colourOf.find(pixel);
    numbers.push_back(found == colourOf.end() ? 255 : found->second);
  }
  return numbers;
}

}  // namespace kd::test
