/*
 * Loads the picture to be matched and refuses input that the fit could not use. LoadFitTarget
 * reads the picture, checks the centres against it, turns the pixels into luminance and adds the
 * mask if one is named. DecodeTargetPicture picks the decoder by the first bytes; a fatal libjpeg
 * error comes back by longjmp and becomes an error text. The decoders and MaskPixels report
 * through an error string, while ReadPicture, ParseCentre and CheckCentres raise a Failure
 * themselves.
 */
#include "batch/fit/fit_target.h"

#include <jpeglib.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "batch/failure.h"
#include "batch/info.h"
#include "batch/input_file.h"

namespace kd::batch {

namespace {

// libjpeg reports a fatal error through error_exit, which must not return:
// it jumps back to DecodeJpeg with the library's message.
struct JpegErrors {
  // Must stay the first member: JpegFatal gets a pointer to it from info->err and casts that to
  // the whole struct.
  jpeg_error_mgr Manager;
  std::jmp_buf Back;
  char Message[JMSG_LENGTH_MAX];
};

void JpegFatal(j_common_ptr info) {
  JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
  errors->Manager.format_message(info, errors->Message);
  std::longjmp(errors->Back, 1);
}

// Replaces the library's own message handler, so a JPEG with recoverable damage still decodes,
// silently.
void JpegWarningIgnored(j_common_ptr, int) {}

// Nothing with a destructor lives between setjmp and the jumps: the rows
// are written into `rgb`, which the caller owns.
bool DecodeJpegInto(std::span<const uint8_t> bytes, int largestSide, std::vector<uint8_t>& rgb, int& width, int& height,
                    std::string& error) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.Manager);
  errors.Manager.error_exit = JpegFatal;
  errors.Manager.emit_message = JpegWarningIgnored;
  // Returns 0 when first called, and 1 when JpegFatal jumps back from whichever later library call
  // failed.
  if (setjmp(errors.Back)) {
    jpeg_destroy_decompress(&info);
    error = std::string("damaged JPEG (") + errors.Message + ")";
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // The header already gives the size, so an oversized picture is turned away before rgb is
  // allocated for it.
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > static_cast<unsigned>(largestSide) ||
      info.image_height > static_cast<unsigned>(largestSide)) {
    jpeg_destroy_decompress(&info);
    error = "unexpected size";
    return false;
  }
  // Must stand between jpeg_read_header, which sets the default colour space, and
  // jpeg_start_decompress, which uses it.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
  if (info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    error = "unexpected colours";
    return false;
  }
  rgb.resize(static_cast<size_t>(width) * height * 3);
  // jpeg_read_scanlines advances output_scanline, which both picks the next row's place in rgb and
  // ends the loop.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb.data() + static_cast<size_t>(info.output_scanline) * width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

std::optional<RgbImage> DecodeJpeg(std::span<const uint8_t> bytes, std::string& error, int largestSide) {
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  if (!DecodeJpegInto(bytes, largestSide, rgb, width, height, error)) return std::nullopt;
  RgbImage picture{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  // Packs three bytes as 0xRRGGBB: 255, 128, 0 becomes 0xFF8000.
  for (size_t i = 0; i < picture.Pixels.size(); ++i)
    picture.Pixels[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  return picture;
}

// The weights add up to 1, so white gives 1 and pure green about 0.72. The stored channel values
// are weighted as they are, without undoing gamma.
float Luminance(uint32_t rgb) {
  return static_cast<float>((0.2126 * (rgb >> 16 & 255) + 0.7152 * (rgb >> 8 & 255) + 0.0722 * (rgb & 255)) / 255);
}

RgbImage ReadPicture(const std::string& path, const std::string& what) {
  constexpr size_t LargestBytes = size_t{LargestTargetSide} * LargestTargetSide * 3 + (size_t{1} << 20);
  std::vector<uint8_t> bytes;
  if (!ReadInputFile(path, LargestBytes, bytes)) Fail("cannot read " + what + " " + path);
  if (bytes.size() > LargestBytes) Fail("cannot read " + what + " " + path + ": too large");
  std::string error;
  std::optional<RgbImage> picture = DecodeTargetPicture(bytes, error);
  if (!picture) Fail("cannot read " + what + " " + path + ": " + error);
  return std::move(*picture);
}

}  // namespace

std::optional<RgbImage> DecodeTargetPicture(std::span<const uint8_t> bytes, std::string& error, int largestSide) {
  static constexpr uint8_t JpegStart[3] = {0xFF, 0xD8, 0xFF};
  if (bytes.size() >= 3 && std::memcmp(bytes.data(), JpegStart, 3) == 0) return DecodeJpeg(bytes, error, largestSide);
  std::optional<RgbImage> png = DecodePng(bytes, error, largestSide);
  // Depends on DecodePng's exact wording: if that text changes, a file of neither kind gets the
  // PNG message instead.
  if (!png && error == "not a PNG") error = "neither a PNG nor a JPEG";
  return png;
}

Pixel ParseCentre(std::string_view text, std::string_view option) {
  const std::string value(text);
  double x = 0, y = 0;
  int used = 0;
  // %n records how far the scan got, so "12,34px" is refused although two numbers were read;
  // trailing spaces pass. %lf also accepts inf and nan, hence the finite tests.
  if (std::sscanf(value.c_str(), " %lf , %lf %n", &x, &y, &used) != 2 || used != static_cast<int>(value.size()) ||
      !std::isfinite(x) || !std::isfinite(y))
    UsageFail(std::string(option) + ": \"" + value + "\" is not X,Y in pixels");
  return {x, y};
}

std::optional<std::vector<uint8_t>> MaskPixels(const RgbImage& mask, int width_px, int height_px, std::string& error) {
  if (mask.Width_px != width_px || mask.Height_px != height_px) {
    error = "is " + std::to_string(mask.Width_px) + "x" + std::to_string(mask.Height_px) + ", the picture " +
            std::to_string(width_px) + "x" + std::to_string(height_px);
    return std::nullopt;
  }
  std::vector<uint8_t> ignored(mask.Pixels.size());
  size_t count = 0;
  // The assignment stores 0 or 1, and the same value is added to count. The top byte is masked
  // off, so the colour alone decides.
  for (size_t i = 0; i < ignored.size(); ++i) count += ignored[i] = (mask.Pixels[i] & 0xFFFFFF) != 0;
  if (count == 0) error = "marks no pixel (white marks the pixels to ignore)";
  if (count == ignored.size()) error = "marks every pixel: nothing would be left to compare";
  if (count == 0 || count == ignored.size()) return std::nullopt;
  return ignored;
}

void CheckCentres(const FitTarget& t) {
  const int w = t.Picture.Width_px, h = t.Picture.Height_px;
  const Pixel centres[2] = {t.Centre1, t.Centre2};
  // The range test is negated as a whole so that a NaN fails too. A column equal to the width is
  // already outside.
  for (int i = 0; i < 2; ++i)
    if (!(centres[i].Column >= 0 && centres[i].Column < w && centres[i].Row >= 0 && centres[i].Row < h))
      UsageFail("--centre" + std::to_string(i + 1) + " " + ShortNumber(centres[i].Column) + "," +
                ShortNumber(centres[i].Row) + " lies outside the " + std::to_string(w) + "x" + std::to_string(h) +
                " picture");
  const double apart = std::hypot(t.Centre2.Column - t.Centre1.Column, t.Centre2.Row - t.Centre1.Row);
  if (apart < NearestCentres_px)
    UsageFail("the centres are " + ShortNumber(apart) + " pixels apart: at least " + ShortNumber(NearestCentres_px) +
              " are needed to fix the picture's scale");
}

FitTarget LoadFitTarget(const std::string& path, Pixel centre1, Pixel centre2, const std::string& maskPath) {
  FitTarget target;
  target.Picture = ReadPicture(path, "the picture");
  target.Centre1 = centre1, target.Centre2 = centre2;
  // Checked before the mask is read, so a bad centre is reported ahead of a bad mask.
  CheckCentres(target);
  target.Light.resize(target.Picture.Pixels.size());
  for (size_t i = 0; i < target.Light.size(); ++i) target.Light[i] = Luminance(target.Picture.Pixels[i]);
  if (!maskPath.empty()) {
    std::string error;
    std::optional<std::vector<uint8_t>> ignored =
        MaskPixels(ReadPicture(maskPath, "the mask"), target.Picture.Width_px, target.Picture.Height_px, error);
    if (!ignored) UsageFail("the mask " + maskPath + " " + error);
    target.Ignored = std::move(*ignored);
  }
  return target;
}

}  // namespace kd::batch
