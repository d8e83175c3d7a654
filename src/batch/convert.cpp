/*
 * Turns a PCX picture into a PNG in two stages. DecodePcx works on bytes in memory: it checks the
 * header, undoes the run-length code row by row and joins the planes' bits into one colour number
 * per pixel. ConvertPcx reads the file, maps those numbers to RGB through one of two palettes and
 * writes the PNG. The decoder reports trouble through its error text, which ConvertPcx turns into
 * a thrown Failure.
 */
#include "batch/convert.h"

#include <cstdio>

#include "batch/failure.h"
#include "batch/input_file.h"
#include "batch/options.h"
#include "batch/picture_files.h"
#include "raster/palette.h"

namespace kd::batch {

namespace {

// Little-endian: the bytes 0x80, 0x02 give 0x280 = 640. The caller makes sure that at + 1 is
// inside the span.
int Word(std::span<const uint8_t> bytes, size_t at) { return bytes[at] | bytes[at + 1] << 8; }

constexpr size_t HeaderBytes = 128;
constexpr size_t LargestPcxBytes = size_t{1} << 30;

}  // namespace

std::optional<PcxPicture> DecodePcx(std::span<const uint8_t> bytes, std::string& error) {
  // The size test comes first, since the header is read below at fixed offsets without further
  // checks.
  if (bytes.size() < HeaderBytes || bytes[0] != 10 || bytes[2] != 1) {
    error = "not a PCX picture";
    return std::nullopt;
  }
  PcxPicture picture;
  const int bits = bytes[3], planes = bytes[65], bytesPerLine = Word(bytes, 66);
  const int xMin = Word(bytes, 4), yMin = Word(bytes, 6), xMax = Word(bytes, 8), yMax = Word(bytes, 10);
  if (bits != 1 || planes < 1 || planes > 4) {
    error = "a PCX of " + std::to_string(planes) + " planes of " + std::to_string(bits) +
            " bits, not one of the program's pictures";
    return std::nullopt;
  }
  // The corners are inclusive: 0 to 639 is 640 pixels.
  picture.Width = xMax - xMin + 1;
  picture.Height = yMax - yMin + 1;
  picture.Planes = planes;
  if (picture.Width < 1 || picture.Height < 1 || picture.Width > LargestPictureSide ||
      picture.Height > LargestPictureSide || bytesPerLine * 8 < picture.Width) {
    error = "a PCX of an impossible size";
    return std::nullopt;
  }
  for (int i = 0; i < 16; ++i)
    picture.Palette[i] = uint32_t{bytes[16 + 3 * i]} << 16 | uint32_t{bytes[17 + 3 * i]} << 8 | bytes[18 + 3 * i];

  // The run-length code as one stream of scan lines: plane after plane in a row.
  const size_t lineBytes = static_cast<size_t>(bytesPerLine) * planes;
  std::vector<uint8_t> line(lineBytes);
  picture.Colours.assign(static_cast<size_t>(picture.Width) * picture.Height, 0);
  size_t at = HeaderBytes;
  // Kept outside the row loop, so that a run crossing a row's end goes on in the next row.
  int pending = 0;  // bytes of a run not yet placed
  uint8_t runByte = 0;
  for (int y = 0; y < picture.Height; ++y) {
    for (size_t filled = 0; filled < lineBytes;) {
      if (pending == 0) {
        if (at >= bytes.size()) {
          error = "the PCX ends early, at row " + std::to_string(y);
          return std::nullopt;
        }
        const uint8_t b = bytes[at++];
        // Two high bits set mean a run: 0xC3, 0x55 places 0x55 three times. A count of 0 places
        // nothing, and the next code is read.
        if (b >= 0xC0) {
          if (at >= bytes.size()) {
            error = "the PCX ends early, at row " + std::to_string(y);
            return std::nullopt;
          }
          pending = b & 0x3F;
          runByte = bytes[at++];
          continue;
        }
        line[filled++] = b;
        continue;
      }
      line[filled++] = runByte;
      --pending;
    }
    // The leftmost pixel is a byte's high bit: x = 10 is bit 5 of byte 1 in its plane. Plane p
    // gives bit p of the number, and padding past Width is ignored.
    for (int x = 0; x < picture.Width; ++x) {
      uint8_t colour = 0;
      for (int p = 0; p < planes; ++p)
        colour |= static_cast<uint8_t>(((line[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p);
      picture.Colours[static_cast<size_t>(y) * picture.Width + x] = colour;
    }
  }
  return picture;
}

void ConvertPcx(const std::string& pcxPath, const std::string& pngPath, bool screenColours) {
  std::vector<uint8_t> bytes;
  if (!ReadInputFile(pcxPath, LargestPcxBytes, bytes)) Fail("cannot read " + pcxPath);
  std::string error;
  const auto picture = DecodePcx(bytes, error);
  if (!picture) Fail(pcxPath + ": " + error);
  // The planes' bits: red, green, blue, intensity in planes 0..3 make the
  // screen's colour number 8i + 4r + 2g + b.
  const bool screen = screenColours && picture->Planes == 4;
  std::vector<uint32_t> rgb(picture->Colours.size());
  for (size_t i = 0; i < rgb.size(); ++i) {
    const uint8_t c = picture->Colours[i];
    if (screen) {
      // Swaps bits 0 and 2: red with intensity, 1 + 8 = 9, becomes 4 + 8 = 12.
      const uint8_t number = static_cast<uint8_t>((c & 1) << 2 | (c & 2) | (c & 4) >> 2 | (c & 8));
      rgb[i] = raster::VgaPaletteRgb[number];
    } else {
      rgb[i] = picture->Palette[c & 15];
    }
  }
  WriteRgbPng(pngPath, rgb.data(), picture->Width, picture->Height);
}

}  // namespace kd::batch
