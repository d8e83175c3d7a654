/*
 * Writes pictures as PNG or as the menus' PCX and reads PNGs back into packed RGB. The PNG writers
 * share WritePng, which streams the encoder's output into a replacing file; the PCX is built whole
 * in memory first. Reading goes the other way: ReadPng loads the file under a size cap and
 * DecodePng checks and unpacks the bytes, reporting trouble as text that ReadPng turns into a
 * Failure.
 */
#include "batch/picture_files.h"

#include <png.h>

#include <cstring>
#include <functional>
#include <span>

#include "batch/failure.h"
#include "batch/input_file.h"
#include "batch/options.h"
#include "batch/output_file.h"
#include "engine/formats/pcx.h"
#include "platform/png_writer.h"
#include "platform/replacing_file.h"
#include "raster/draw.h"
#include "raster/palette.h"

namespace kd::batch {

namespace {

// A PNG written beside the file and renamed over it when complete; the
// smallest files, as a picture kept for later.
void WritePng(const std::string& path, const std::function<bool(const PngSink&)>& encode) {
  ReplacingFile file;
  if (!file.Open(path)) FailWriting(path);
  // Hands the result of each Write back to the encoder, so a full disk shows up as a failed write
  // there.
  const PngSink sink = [&file](std::span<const uint8_t> bytes) { return file.Write(bytes); };
  // Commit is not reached when encoding fails, so the old file is not replaced by half a picture.
  // FailWriting reads errno, so no other call may come between.
  if (!encode(sink) || !file.Commit()) FailWriting(path);
}

}  // namespace

void WriteIndexedPng(const std::string& path, const raster::IndexedFrame& frame) {
  // Gives pointers into the frame without copying, so its pixels must stay valid until WritePng
  // returns.
  const PngIndexedRow rows = [&frame](int y) { return frame.Pixels + static_cast<size_t>(y) * frame.Width; };
  WritePng(path, [&](const PngSink& sink) {
    return EncodeIndexedPng(rows, frame.Width, frame.Height, raster::VgaPaletteRgb.data(), PngCompression::Small, sink);
  });
}

void WriteRgbPng(const std::string& path, const uint32_t* pixels, int width, int height) {
  WritePng(path, [&](const PngSink& sink) { return EncodeRgbPng(pixels, width, height, PngCompression::Small, sink); });
}

void WriteMenuPcx(const std::string& path, const raster::IndexedFrame& screen, bool blackWhite) {
  // The menus draw the stamp on the screen, read rows 0..7 with it, then
  // draw the notice over it and read the rest; here on a copy.
  std::vector<uint8_t> copy(screen.Pixels, screen.Pixels + static_cast<size_t>(screen.Width) * screen.Height);
  const raster::IndexedFrame work{copy.data(), screen.Width, screen.Height};
  DrawPcxStamp(work);
  // Starts with room for the header, which the next line fills; the rows are appended behind it.
  std::vector<uint8_t> bytes(PcxHeaderSize);
  WritePcxHeader(bytes.data(), blackWhite);
  uint8_t scratch[PcxEncodingBufferBytes], encoded[PcxEncodingBufferBytes];
  for (int y = 0; y < work.Height; ++y) {
    // Encoded rows differ in length, so just the bytes reported are appended.
    const int length = EncodePcxRow(work, y, blackWhite, scratch, encoded);
    bytes.insert(bytes.end(), encoded, encoded + length);
    // Tested after row y is encoded: with 8 stamp rows it holds at y = 7, and row 8 is the first
    // read with the notice drawn.
    if (y == PcxStampRows - 1) DrawPcxNotice(work);
  }
  WriteOutputFile(path, bytes);
}

std::optional<RgbImage> DecodePng(std::span<const uint8_t> bytes, std::string& error, int largestSide) {
  png_image image;
  // libpng's simplified reader requires a cleared structure with its version set.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = "not a PNG";
    return std::nullopt;
  }
  // Asks libpng to convert whatever the PNG holds, palette or grey included, to 3 bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  const auto side = static_cast<png_uint_32>(largestSide);
  // Judged from the header, before memory for the pixels is taken. The reader's state is already
  // open here, hence the free.
  if (image.width == 0 || image.height == 0 || image.width > side || image.height > side) {
    png_image_free(&image);
    error = "unexpected size";
    return std::nullopt;
  }
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // Row stride 0 means rows without padding, which the 3 * i indexing below depends on.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    error = "damaged PNG";
    return std::nullopt;
  }
  RgbImage picture;
  picture.Width_px = static_cast<int>(image.width);
  picture.Height_px = static_cast<int>(image.height);
  // Each pixel becomes 0xRRGGBB: bytes 255, 128, 0 give 0xFF8000.
  picture.Pixels.resize(static_cast<size_t>(picture.Width_px) * picture.Height_px);
  for (size_t i = 0; i < picture.Pixels.size(); ++i)
    picture.Pixels[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  return picture;
}

RgbImage ReadPng(const std::string& path) {
  // The largest RGB picture, uncompressed, and its blocks' overhead.
  constexpr size_t LargestPngBytes = size_t{LargestPictureSide} * LargestPictureSide * 3 + (size_t{1} << 20);
  // With sides of 16384 the cap is 805,306,368 + 1,048,576 = 806,354,944 bytes.
  std::vector<uint8_t> bytes;
  if (!ReadInputFile(path, LargestPngBytes, bytes)) Fail("cannot read " + path);
  if (bytes.size() > LargestPngBytes) Fail("cannot read " + path + ": too large");
  std::string error;
  std::optional<RgbImage> picture = DecodePng(bytes, error);
  if (!picture) Fail("cannot read " + path + ": " + error);
  // The move hands over the pixel buffer; returning *picture plainly would copy it.
  return std::move(*picture);
}

}  // namespace kd::batch
