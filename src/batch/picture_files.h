// Pictures to files, every one written beside its target and renamed over it
// only when complete (a full disk leaves no file that looks whole): PNG of
// an indexed frame in the run screen's colours, PNG of 32-bit pixels, a PCX
// as the menus save it, and PNG read back for the survey's collection.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "batch/options.h"
#include "engine/density_picture.h"
#include "raster/frame.h"

namespace kd::batch {

// An indexed PNG (4 bits a pixel, the run palette). Throws Failure naming the file.
void WriteIndexedPng(const std::string& path, const raster::IndexedFrame& frame);
// An 8-bit RGB PNG of 0x00RRGGBB pixels.
void WriteRgbPng(const std::string& path, const uint32_t* pixels, int width, int height);

// The PCX the menus write of this 640x480 screen: the program's stamp in the
// top right corner while the first eight rows are read, then the notice in
// its place (the screen is not changed: the caller blanks the notice area
// where the menus would, BlankPcxNoticeArea). Colour or black and white.
void WriteMenuPcx(const std::string& path, const raster::IndexedFrame& screen, bool blackWhite);

// PNG bytes as RGB, each side at most `largestSide`; none, with a reason,
// for anything else.
std::optional<RgbImage> DecodePng(std::span<const uint8_t> bytes, std::string& error,
                                  int largestSide = LargestPictureSide);
// A PNG file (a regular file only) as RGB; throws Failure("cannot read PATH: ...").
RgbImage ReadPng(const std::string& path);

}  // namespace kd::batch
