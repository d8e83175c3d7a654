// A run end to end: Start with the defaults to the final pause and back to the
// menu, the run screen it leaves, Esc, Enter and a right click that end a run,
// Space and the held left button that pause it, and a turn in the pause.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/files/parameter_file.h"
#include "../png_pixels.h"
#include "harness.h"
#include "platform/graphics.h"
#include "raster/palette.h"
#include "engine/parameters.h"

namespace {

using e2e::RunFolder;

const std::string ToMainMenu = "key Space\nidle\n";
const std::string QuitFromMainMenu = "key End\nkey Enter\n";
const std::string Start = "key Home\nkey Enter\n";

struct Picture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Colours;  // colour numbers; 255 for a colour not in the palette
  uint8_t At(int x, int y) const { return Colours[static_cast<size_t>(y) * Width + x]; }
};

// A screen dump with its pixels mapped back to colour numbers through the
// standard palette.
Picture ReadDump(const std::string& path) {
  const kd::test::PngPicture png = kd::test::ReadPngFile(path);
  return Picture{png.Width, png.Height, kd::test::PaletteNumbers(png.Pixels)};
}

struct Box {
  int X1, Y1, X2, Y2;
};

// The texts of the run screen as the graphics screen draws them in colour 7,
// drawn here in this process for comparison.
const uint8_t* DrawTexts(const std::vector<std::pair<std::pair<int, int>, std::string>>& texts) {
  int driver = 0, mode = 0;
  kd::DetectGraph(driver, mode);
  kd::InitGraph(driver, mode, "");
  kd::SetColor(7);
  for (const auto& [place, text] : texts) kd::OutTextXY(place.first, place.second, text);
  return kd::GraphicsPixels();
}

// Whether the box of the dump shows exactly what `expected` (an indexed
// screen) has there.
::testing::AssertionResult SameInBox(const Picture& dump, const uint8_t* expected, Box b) {
  for (int y = b.Y1; y <= b.Y2; ++y)
    for (int x = b.X1; x <= b.X2; ++x)
      if (dump.At(x, y) != expected[y * 640 + x])
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << int{dump.At(x, y)}
                                             << " instead of " << int{expected[y * 640 + x]};
  return ::testing::AssertionSuccess();
}

bool InAxesDisc(int x, int y) { return (x - 51) * (x - 51) + (y - 51) * (y - 51) <= 52 * 52; }

// Pixels of a colour where particles are drawn: rows 12 to 468, outside the axes.
int ParticlePixels(const Picture& p, uint8_t colour) {
  int n = 0;
  for (int y = 12; y <= 468; ++y)
    for (int x = 0; x < 640; ++x) n += !InAxesDisc(x, y) && p.At(x, y) == colour;
  return n;
}

int AxesPixels(const Picture& p, uint8_t colour) {
  int n = 0;
  for (int y = 0; y <= 102; ++y)
    for (int x = 0; x <= 102; ++x) n += InAxesDisc(x, y) && p.At(x, y) == colour;
  return n;
}

const Box TimeBox{275, 0, 319, 10}, YearsBox{320, 0, 440, 10}, ScaleBox{100, 469, 190, 479};

TEST(Run, StartWithTheDefaultsRunsToTheEndAndPauses) {
  RunFolder folder;
  const auto result = folder.Run(ToMainMenu + Start + "idle\ndump-graphics run.png\ndump-screen shown.png\n" +
                                 "key Enter\nidle\ndump-screen menu.png\ndump-text menu.txt\n" + QuitFromMainMenu);
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;

  const Picture run = ReadDump(folder.Path("run.png").string());
  ASSERT_EQ(run.Colours.size(), 640u * 480u);
  EXPECT_EQ(ReadDump(folder.Path("shown.png").string()).Height, 480);  // the pause shows the graphics screen
  EXPECT_GT(ParticlePixels(run, 13), 50) << "Galaxy 1";
  EXPECT_GT(ParticlePixels(run, 7), 50) << "Galaxy 2";
  EXPECT_GT(AxesPixels(run, 7), 60) << "the axes";
  EXPECT_GT(AxesPixels(run, 2), 10) << "their labels";
  const uint8_t* texts = DrawTexts({
      {{275, 1}, "897"},
      {{320, 1}, "million years"},
      {{118, 470}, "10.0"},
      {{156, 470}, "kpc"},
  });
  EXPECT_TRUE(SameInBox(run, texts, TimeBox)) << "the time after 1968 steps";
  EXPECT_TRUE(SameInBox(run, texts, YearsBox));
  EXPECT_TRUE(SameInBox(run, texts, ScaleBox));
  for (int x = 30; x <= 90; ++x) EXPECT_EQ(run.At(x, 473), 7) << "the scale bar at " << x;

  EXPECT_EQ(ReadDump(folder.Path("menu.png").string()).Height, 400);  // the pause ended: text screen again
  const auto menu = folder.TextDump32("menu.txt");
  ASSERT_EQ(menu.size(), 25u);
  EXPECT_EQ(e2e::ScreenText(menu, 9, 33, 37), "Start");
}

// Esc or Enter in the middle of the run: the run ends after that step with no
// final pause, so the menu returns without another key.
TEST(Run, EscAndEnterEndTheRunWithoutThePause) {
  const uint8_t* fullTime = DrawTexts({{{275, 1}, "897"}});
  for (const char* end : {"key Esc", "key Enter"}) {
    RunFolder folder;
    const auto result = folder.Run(ToMainMenu + Start + "wait 500\n" + end +
                                   "\nidle\ndump-screen after.png\ndump-graphics last.png\n" + QuitFromMainMenu);
    EXPECT_EQ(result.ExitCode, 0) << end << ": " << result.Stderr;
    EXPECT_EQ(ReadDump(folder.Path("after.png").string()).Height, 400) << end;
    const Picture last = ReadDump(folder.Path("last.png").string());
    ASSERT_EQ(last.Colours.size(), 640u * 480u) << end;
    EXPECT_FALSE(SameInBox(last, fullTime, TimeBox)) << end << ": the run went to its last step";
  }
}

// Space, or holding the left button, pauses the run in its middle; Space,
// or letting the button go, lets it go on to its last step and the final pause.
TEST(Run, APauseInTheMiddleOfTheRunGoesOnAfterwards) {
  const struct {
    const char* what;
    const char* pause;
    const char* resume;
  } cases[] = {
      {"Space", "key Space\n", "key Space\n"},
      {"the held left button", "press left 40 12\n", "release 40 12\n"},
  };
  const uint8_t* fullTime = DrawTexts({{{275, 1}, "897"}});
  for (const auto& c : cases) {
    RunFolder folder;
    const auto result = folder.Run(ToMainMenu + Start + "wait 500\n" + c.pause + "idle\ndump-graphics paused.png\n" +
                                   c.resume + "idle\ndump-graphics end.png\nkey Enter\nidle\n" + QuitFromMainMenu);
    EXPECT_EQ(result.ExitCode, 0) << c.what << ": " << result.Stderr;
    const Picture paused = ReadDump(folder.Path("paused.png").string());
    const Picture end = ReadDump(folder.Path("end.png").string());
    ASSERT_EQ(paused.Colours.size(), 640u * 480u) << c.what;
    ASSERT_EQ(end.Colours.size(), 640u * 480u) << c.what;
    EXPECT_FALSE(SameInBox(paused, fullTime, TimeBox)) << c.what << ": paused in the middle of the run";
    EXPECT_TRUE(SameInBox(end, fullTime, TimeBox)) << c.what << ": then on to the last step";
  }
}

// A parameter file may hold any finite step: with 3.0e38 the time after two
// steps is beyond every integer, and the run screen shows its five '*'s in
// the time's place, "million years" intact. (The sanitizer build of the
// tests catches a conversion beyond range on the way.)
TEST(Run, AHugeStepFromAFileShowsTheTimeAsStars) {
  RunFolder folder;
  kd::SimulationParameters set = kd::DefaultParameters();
  set.Step = 3.0e38f;
  set.NumberOfSteps = 2;
  const kd::ParameterFileRecord record = kd::EncodeParameterFile(set, 1.0f);
  folder.Write("HUGE.SIM", std::string(record.begin(), record.end()));
  const std::string open = "key Home\nkey Down\nkey Down\nkey Down\nkey Enter\nidle\nkey Enter\nidle\n";
  const auto result =
      folder.Run(ToMainMenu + open + Start + "idle\ndump-graphics run.png\nkey Enter\nidle\n" + QuitFromMainMenu);
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  const Picture run = ReadDump(folder.Path("run.png").string());
  ASSERT_EQ(run.Colours.size(), 640u * 480u);
  const uint8_t* texts = DrawTexts({{{275, 1}, "*****"}, {{320, 1}, "million years"}});
  EXPECT_TRUE(SameInBox(run, texts, TimeBox));
  EXPECT_TRUE(SameInBox(run, texts, YearsBox));
}

// A right click in the middle of the run ends it with no final pause.
TEST(Run, ARightClickEndsTheRunWithoutThePause) {
  RunFolder folder;
  const auto result = folder.Run(ToMainMenu + Start + "wait 500\nclick right 40 12\nidle\n" +
                                 "dump-screen after.png\ndump-graphics last.png\n" + QuitFromMainMenu);
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  EXPECT_EQ(ReadDump(folder.Path("after.png").string()).Height, 400);
  const Picture last = ReadDump(folder.Path("last.png").string());
  ASSERT_EQ(last.Colours.size(), 640u * 480u);
  EXPECT_FALSE(SameInBox(last, DrawTexts({{{275, 1}, "897"}}), TimeBox)) << "the run went to its last step";
}

// In the final pause a turn redraws at once: the axes and the particles at
// their turned places.
TEST(Run, ATurnInThePauseRedrawsTheView) {
  RunFolder folder;
  const auto result = folder.Run(ToMainMenu + Start + "idle\ndump-graphics before.png\nkey Up\nidle\n" +
                                 "dump-graphics turned.png\nkey Enter\nidle\n" + QuitFromMainMenu);
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  const Picture before = ReadDump(folder.Path("before.png").string());
  const Picture turned = ReadDump(folder.Path("turned.png").string());
  ASSERT_EQ(before.Colours.size(), 640u * 480u);
  ASSERT_EQ(turned.Colours.size(), 640u * 480u);
  int axesChanged = 0, particlesChanged = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (before.At(x, y) != turned.At(x, y)) ++(InAxesDisc(x, y) ? axesChanged : particlesChanged);
  EXPECT_GT(axesChanged, 0);
  EXPECT_GT(particlesChanged, 50);
  EXPECT_GT(ParticlePixels(turned, 13), 50);  // points mode: moved, not smeared or lost
}

// Headless, a slow machine (performance index 5 of KOSMODYN.KNF) steps its
// particles in large blocks, yet the emulated clock adds the time of each
// particle on its own as the window's blocks do: steps 13 and 38 begin at
// the same milliseconds as when every particle was a block of its own (a
// script's wait ends at the first poll after it, the end of a step), and the
// final picture is the one a fast machine draws.
TEST(Run, ASlowMachineHeadlessKeepsItsClockAndBits) {
  std::string file = e2e::SourceFile("data/DEFAULT.SIM");
  file[122] = 40;  // NumberOfSteps
  file[123] = 0;
  const auto run = [&file](const std::string& index, const std::string& script) {
    RunFolder folder;
    folder.Write("SLOW.SIM", file);
    folder.Write("KOSMODYN.KNF", std::string("\x5E\x5E\x30\x5B", 4) + index);
    folder.StartIn(folder.Dir());
    folder.Run(script + "dump-title title.txt\ndump-graphics final.png\n", {"SLOW"});
    return std::pair(folder.Read("title.txt"), folder.Read("final.png"));
  };
  const std::string slow("\x05\x00", 2), fast("\xE8\x03", 2);
  const struct { int ms, step; } moments[] = {{108018, 12}, {108019, 13}, {333055, 37}, {333056, 38}};
  for (const auto& m : moments)
    EXPECT_EQ(run(slow, "wait " + std::to_string(m.ms) + "\n").first,
              "Kosmodyn - SLOW.SIM - step " + std::to_string(m.step) + " of 40 - speed 1%\n")
        << m.ms << " ms";
  const std::string slowPicture = run(slow, "wait 100\nkey x\nidle\n").second;
  EXPECT_FALSE(slowPicture.empty());
  EXPECT_TRUE(slowPicture == run(fast, "wait 100\nkey x\nidle\n").second) << "the final pictures differ";
}

}  // namespace
