// Pictures in 32-bit colour: an indexed frame in the screen's colours, and
// the density picture, where each pixel's brightness in a galaxy's colour
// grows with the number of that galaxy's particles on it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/picture_geometry.h"
#include "engine/simulation.h"
#include "raster/frame.h"

namespace kd {

struct RgbImage {
  int Width_px = 0, Height_px = 0;
  std::vector<uint32_t> Pixels;  // 0xRRGGBB, row 0 first
};

RgbImage IndexedToRgb(const raster::IndexedFrame& frame);

// The particles where they are now, through the picture's projection (no
// texts or axes). Per galaxy a count n per pixel becomes the level
// log(1 + n) / log(1 + N), N the 99.5th percentile of the non-zero counts of
// both galaxies (at least 1), so that a few crowded pixels at the cores do
// not darken the rest; levels above 1 stay at full brightness. The
// galaxies' colours, brightened to a full channel, add up per channel.
RgbImage DensityPicture(const Simulation& sim, const PictureGeometry& geometry);

// The same rule over counts made by any projection: per galaxy ([1] and
// [2]) the particles on each pixel, row 0 first.
struct DensityCounts {
  int Width_px = 0, Height_px = 0;
  std::vector<uint32_t> Count[3];
};
RgbImage ColourDensity(const DensityCounts& counts, uint8_t colour1, uint8_t colour2);

}  // namespace kd
