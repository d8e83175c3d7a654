// The picture formats of `render --format`, one row each: its name, its
// part of the option's help, its files' extension, what it can hold and its
// writers. A new format is a new row and its writer.
#pragma once

#include <span>
#include <string>

#include "batch/picture_files.h"
#include "raster/frame.h"

namespace kd::batch {

struct PictureFormat {
  const char* Name;       // the value of --format
  const char* Help;       // its part of --format's help
  const char* Extension;  // of the frames' files, ".png"
  // Holds only the 640x480 picture of the vga style, as the menus save it;
  // the menus' sequence then blanks the stamp's corner after each picture.
  bool MenusScreenOnly;
  // The vga style's picture (the run screen's colour numbers); blackWhite is
  // the parameter file's choice for the menus' pictures.
  void (*WriteScreen)(const std::string& path, const raster::IndexedFrame& screen, bool blackWhite);
  // The density style's picture; null for a format of the menus' screen only.
  void (*WritePicture)(const std::string& path, const RgbImage& picture);
};

std::span<const PictureFormat> PictureFormats();  // the first is the default
const PictureFormat& DefaultPictureFormat();
// The names listed: PictureFormatNames(", ", " or ") gives "png or pcx".
std::string PictureFormatNames(const char* between, const char* beforeLast);
// The rows' help listed: "png (default) or pcx, as the menus save it".
std::string PictureFormatHelp();

}  // namespace kd::batch
