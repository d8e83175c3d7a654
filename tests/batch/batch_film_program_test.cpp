// Films keep the picture's colours: every frame of an MP4 (exact, or for
// any player) and a WebM, decoded as a browser would (its colour tags
// honoured), maps back pixel for pixel, by nearest palette colour, to the
// PNG of the same step, also for the galaxies' lone dots, which 4:2:0 would
// blur into their black surroundings at the screen's own size. The MP4 is
// made in pieces on every core and is the same film on one.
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

// Six frames at 2 a second: the MP4 in pieces of 4 frames (two seconds), so
// a whole piece and a short last one.
TEST(BatchFilm, EveryScreenPixelKeepsItsColour) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  const int steps[] = {10, 20, 30, 40, 50, 60};
  struct Case {
    std::string Film, Option;
    double Same, LitSame;  // the shares of all pixels and of the lit ones that keep their colour
  };
  // MP4 keeps the screen's pixels exactly; the lossy coding of the MP4 for
  // any player and of WebM strays a little.
  for (const Case& c : {Case{"film.mp4", "--quiet", 1.0, 1.0}, Case{"any.mp4", "--any-player", 0.999, 0.99},
                        Case{"film.webm", "--quiet", 0.99, 0.97}}) {
    const auto made = batch_test::RunBatch({"render", "PROGRADE.SIM", "--set", "steps=60", "--every", "10", "--fps",
                                            "2", "--movie", c.Film, "--out", "frames", c.Option},
                                           folder.Dir());
    ASSERT_EQ(made.Status, 0) << made.Err;
    const auto decoded =
        batch_test::RunShell("ffmpeg -v error -i " + c.Film + " -f rawvideo -pix_fmt rgb24 -", folder.Dir());
    ASSERT_EQ(decoded.Status, 0) << decoded.Err;
    const size_t screenBytes = 640 * 480 * 3 * std::size(steps);
    ASSERT_EQ(decoded.Out.size() % screenBytes, 0u) << c.Film;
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
      EXPECT_GE(same, c.Same * 640 * 480) << c.Film << " step " << steps[n];
      // The dots themselves, not only the black around them.
      EXPECT_GE(litSame, c.LitSame * lit)
          << c.Film << " step " << steps[n] << ": " << litSame << " of " << lit << " dots";
    }
  }
}

// The MP4's pieces are encoded side by side, each on one thread: one core or
// every core, the same film to the byte, of the screen (exact, or for any
// player) and of pictures of any colours (--style density; small enough for
// a piece on every core).
// Large pictures make one stream.
TEST(BatchFilm, TheSameMp4OnOneCoreAndOnEvery) {
  Folder folder;
  folder.Example("PROGRADE.SIM");
  for (const std::string style :
       {"vga", "vga --any-player", "density --size 320x240", "density --size 320x240 --any-player"}) {
    const std::string run =
        batch_test::ProgramPath() + " render PROGRADE.SIM --set steps=130 --style " + style + " --quiet --movie ";
    const auto one = batch_test::RunShell("taskset -c 0 " + run + "one.mp4", folder.Dir());
    ASSERT_EQ(one.Status, 0) << one.Err;
    const auto every = batch_test::RunShell(run + "every.mp4", folder.Dir());
    ASSERT_EQ(every.Status, 0) << every.Err;
    EXPECT_EQ(folder.Read("one.mp4"), folder.Read("every.mp4")) << style;
    const auto frames = batch_test::RunShell(
        "ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 every.mp4", folder.Dir());
    EXPECT_EQ(frames.Out, "130\n") << style;
  }
  // Pictures too large for two pieces in memory go into one stream, and so
  // do those that swscale converts (4:2:0 beyond 1920x1080 stays at its
  // size), even where one piece is two frames.
  struct Large {
    std::vector<std::string> Options;
    std::string Probe;
  };
  for (const Large& c : {Large{{"--size", "1920x1080"}, "1920,1080,yuv444p,10\n"},
                         Large{{"--size", "1922x1082", "--any-player", "--fps", "1"}, "1922,1082,yuv420p,10\n"}}) {
    std::vector<std::string> args{"render",  "PROGRADE.SIM", "--set",   "steps=10",
                                  "--style", "density",      "--movie", "large.mp4"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const auto large = batch_test::RunBatch(args, folder.Dir());
    ASSERT_EQ(large.Status, 0) << large.Err;
    const auto probe = batch_test::RunShell(
        "ffprobe -v error -count_frames -show_entries stream=pix_fmt,width,height,nb_read_frames -of csv=p=0 large.mp4",
        folder.Dir());
    EXPECT_EQ(probe.Out, c.Probe);
  }
}

}  // namespace
