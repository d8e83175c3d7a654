/*
 * Keeps the picture formats in one constant table, from which the default, the name list and the
 * help list are all taken, so a new row appears in each without further change.
 */
#include "batch/picture_formats.h"

#include "batch/listing.h"

namespace kd::batch {

namespace {

// The black and white choice is dropped; the parameter is there only to fit the WriteScreen
// pointer.
void WriteScreenPng(const std::string& path, const raster::IndexedFrame& screen, bool) {
  WriteIndexedPng(path, screen);
}
void WritePicturePng(const std::string& path, const RgbImage& picture) {
  WriteRgbPng(path, picture.Pixels.data(), picture.Width_px, picture.Height_px);
}

constexpr PictureFormat Formats[] = {
    {"png", "png (default)", ".png", false, WriteScreenPng, WritePicturePng},
    {"pcx", "pcx, as the menus save it", ".pcx", true, WriteMenuPcx, nullptr},
};

}  // namespace

std::span<const PictureFormat> PictureFormats() { return Formats; }

// The default is the first row by position, so reordering the table changes it.
const PictureFormat& DefaultPictureFormat() { return Formats[0]; }

std::string PictureFormatNames(const char* between, const char* beforeLast) {
  return Listed(
      PictureFormats(), [](const PictureFormat& f) { return f.Name; }, between, beforeLast);
}

std::string PictureFormatHelp() {
  return Listed(
      PictureFormats(), [](const PictureFormat& f) { return f.Help; }, "; ");
}

}  // namespace kd::batch
