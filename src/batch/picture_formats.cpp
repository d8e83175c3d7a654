#include "batch/picture_formats.h"

#include <iterator>

namespace kd::batch {

namespace {

void WriteScreenPng(const std::string& path, const raster::IndexedFrame& screen, bool) { WriteIndexedPng(path, screen); }
void WritePicturePng(const std::string& path, const RgbPicture& picture) {
  WriteRgbPng(path, picture.Pixels.data(), picture.Width, picture.Height);
}

constexpr PictureFormat Formats[] = {
    {"png", "png (default)", ".png", false, WriteScreenPng, WritePicturePng},
    {"pcx", "pcx, as the menus save it", ".pcx", true, WriteMenuPcx, nullptr},
};

std::string Listed(const char* PictureFormat::*text, const char* between, const char* beforeLast) {
  std::string listed;
  for (size_t i = 0; i < std::size(Formats); ++i) {
    if (i > 0) listed += i + 1 == std::size(Formats) ? beforeLast : between;
    listed += Formats[i].*text;
  }
  return listed;
}

}  // namespace

std::span<const PictureFormat> PictureFormats() { return Formats; }

const PictureFormat& DefaultPictureFormat() { return Formats[0]; }

std::string PictureFormatNames(const char* between, const char* beforeLast) {
  return Listed(&PictureFormat::Name, between, beforeLast);
}

std::string PictureFormatHelp() { return Listed(&PictureFormat::Help, "; ", " or "); }

}  // namespace kd::batch
