// Films keep the picture's colours: every frame of an MP4 and a WebM,
// decoded as a browser would (its colour tags honoured), maps back pixel for
// pixel, by nearest palette colour, to the PNG of the same step, also for
// the galaxies' lone dots, which 4:2:0 would blur into their black
// surroundings at the screen's own size.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "batch/picture_files.h"
#include "batch_harness.h"
#include "raster/palette.h"

namespace {

using batch_test::Folder;

int NearestPaletteColour(uint32_t rgb) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const uint32_t p = kd::raster::VgaPaletteRgb[i];
    const long dr = long(rgb >> 16 & 255) - long(p >> 16 & 255), dg = long(rgb >> 8 & 255) - long(p >> 8 & 255),
               db = long(rgb & 255) - long(p & 255);
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) best = i, bestDistance = distance;
  }
  return best;
}

TEST(BatchFilm, EveryScreenPixelKeepsItsColour) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  const int steps[] = {10, 20, 30};
  for (const std::string film : {"film.mp4", "film.webm"}) {
    const auto made = batch_test::RunBatch(
        {"render", "PROGRADE.SIM", "--set", "steps=30", "--every", "10", "--movie", film, "--out", "frames"},
        folder.Dir());
    ASSERT_EQ(made.Status, 0) << made.Err;
    const auto decoded =
        batch_test::RunShell("ffmpeg -v error -i " + film + " -f rawvideo -pix_fmt rgb24 -", folder.Dir());
    ASSERT_EQ(decoded.Status, 0) << decoded.Err;
    const size_t screenBytes = 640 * 480 * 3 * std::size(steps);
    ASSERT_EQ(decoded.Out.size() % screenBytes, 0u) << film;
    const int scale = decoded.Out.size() / screenBytes == 4 ? 2 : 1;
    const int width = 640 * scale;
    for (size_t n = 0; n < std::size(steps); ++n) {
      const kd::RgbImage png =
          kd::batch::ReadPng(folder.Path("frames/PROGRADE-0000" + std::to_string(steps[n]) + ".png"));
      const auto* frame =
          reinterpret_cast<const uint8_t*>(decoded.Out.data()) + n * screenBytes * scale * scale / std::size(steps);
      long same = 0, lit = 0, litSame = 0;
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
          const uint8_t* p = frame + (static_cast<size_t>(y * scale) * width + x * scale) * 3;
          const int shown = NearestPaletteColour(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
          const int wanted = NearestPaletteColour(png.Pixels[static_cast<size_t>(y) * 640 + x]);
          same += shown == wanted;
          lit += wanted != 0;
          litSame += wanted != 0 && shown == wanted;
        }
      EXPECT_GE(same, 0.99 * 640 * 480) << film << " step " << steps[n];
      // The dots themselves, not only the black around them.
      EXPECT_GE(litSame, 0.97 * lit) << film << " step " << steps[n] << ": " << litSame << " of " << lit << " dots";
    }
  }
}

}  // namespace
