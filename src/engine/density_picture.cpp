/*
 * Builds packed 0xRRGGBB images along two separate paths. One replaces the indices of a frame with
 * palette colours. The other projects both galaxies' particles into one count grid per galaxy and
 * hands the grids to ColourDensity, which also accepts counts made elsewhere. Galaxies are
 * numbered 1 and 2, so element 0 of the three-element arrays stays unused.
 */
#include "engine/density_picture.h"

#include <algorithm>
#include <cmath>

#include "raster/palette.h"

namespace kd {

RgbImage IndexedToRgb(const raster::IndexedFrame& frame) {
  RgbImage image{frame.Width, frame.Height, {}};
  uint32_t colours[16];
  for (int c = 0; c < 16; ++c) colours[c] = raster::PaletteRgb(c);
  const size_t n = static_cast<size_t>(frame.Width) * frame.Height;
  image.Pixels.resize(n);
  // The mask keeps the index inside the 16-entry table: a pixel value of 0x1F reads entry 15.
  for (size_t i = 0; i < n; ++i) image.Pixels[i] = colours[frame.Pixels[i] & 15];
  return image;
}

namespace {

// The colour's channels scaled so that the brightest is 255: light grey
// (7) becomes white, dark blue (1) full blue; black stays black.
void FullColour(uint8_t colour, double rgb[3]) {
  const uint32_t packed = raster::PaletteRgb(colour);
  const double channels[3] = {static_cast<double>(packed >> 16 & 255), static_cast<double>(packed >> 8 & 255),
                              static_cast<double>(packed & 255)};
  const double top = std::max({channels[0], channels[1], channels[2]});
  // One common factor keeps the ratio of the channels: (170, 85, 0) becomes (255, 127.5, 0). Black
  // has no channel to scale by, hence the test against dividing by zero.
  for (int i = 0; i < 3; ++i) rgb[i] = top > 0 ? channels[i] * 255.0 / top : 0;
}

}  // namespace

RgbImage DensityPicture(const Simulation& sim, const PictureGeometry& geometry) {
  PictureGeometry g = geometry;
  g.MenusScreen = false;  // no texts to avoid: the whole picture is used...
  g.TextSize = 0;         // ...to its edges, the axes' corner too
  const size_t pixels = static_cast<size_t>(g.Width) * g.Height;
  DensityCounts counts{g.Width, g.Height, {}};
  const Projection view = CurrentProjection(sim.View);
  for (int galaxy = 1; galaxy <= 2; ++galaxy) {
    std::vector<uint32_t>& count = counts.Count[galaxy];
    // Both grids get their full size even for a galaxy without particles, because ColourDensity
    // reads both at every pixel.
    count.assign(pixels, 0);
    const ParticleSet& p = sim.Particles[galaxy];
    const int n = StoredParticleCount(sim, galaxy);
    for (int i = 0; i < n; ++i) {
      int16_t column, row;
      ProjectOnPicture(g, view, p.X[i], p.Y[i], p.Z[i], column, row);
      if (column < g.Width && row < g.Height) ++count[static_cast<size_t>(row) * g.Width + column];
    }
  }
  return ColourDensity(counts, sim.Run.Galaxy[1].Color, sim.Run.Galaxy[2].Color);
}

RgbImage ColourDensity(const DensityCounts& counts, uint8_t colour1, uint8_t colour2) {
  const size_t pixels = static_cast<size_t>(counts.Width_px) * counts.Height_px;
  std::vector<uint32_t> nonZero;
  for (int galaxy = 1; galaxy <= 2; ++galaxy)
    for (uint32_t c : counts.Count[galaxy])
      if (c) nonZero.push_back(c);
  double reference = 1;
  if (!nonZero.empty()) {
    // With 1000 non-zero counts this is index 995, the 996th smallest. nth_element puts just that
    // value in its place, which is cheaper than a full sort.
    const size_t at = std::min(nonZero.size() - 1, static_cast<size_t>(nonZero.size() * 0.995));
    std::nth_element(nonZero.begin(), nonZero.begin() + static_cast<std::ptrdiff_t>(at), nonZero.end());
    reference = std::max<double>(1, nonZero[at]);
  }
  // Levels by count, worked out once: counts above the reference are full.
  const uint32_t levels = static_cast<uint32_t>(reference);
  std::vector<double> level(levels + 1);
  // A reference of 7 gives level 1/3 for one particle, 2/3 for three and 1 for seven. The
  // reference is at least 1, so the divisor is never log(1) = 0.
  for (uint32_t c = 0; c <= levels; ++c) level[c] = std::log1p(c) / std::log1p(reference);
  double colour[3][3];
  FullColour(colour1, colour[1]);
  FullColour(colour2, colour[2]);
  RgbImage image{counts.Width_px, counts.Height_px, std::vector<uint32_t>(pixels)};
  for (size_t i = 0; i < pixels; ++i) {
    double rgb[3] = {0, 0, 0};
    for (int galaxy = 1; galaxy <= 2; ++galaxy) {
      const uint32_t c = counts.Count[galaxy][i];
      if (!c) continue;
      const double l = c >= levels ? 1.0 : level[c];
      for (int k = 0; k < 3; ++k) rgb[k] += l * colour[galaxy][k];
    }
    uint32_t packed = 0;
    // Two galaxies can add up to more than 255 in a channel. Without the limit, a sum of 300 would
    // spill into the channel packed before it.
    for (int k = 0; k < 3; ++k) packed = packed << 8 | static_cast<uint32_t>(std::lround(std::min(255.0, rgb[k])));
    image.Pixels[i] = packed;
  }
  return image;
}

}  // namespace kd
