// Pictures end to end: a sequence over a run of the defaults, a parametering
// series of Galaxy 1's mass, and Esc in every picture dialog.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../png_pixels.h"
#include "harness.h"
#include "raster/palette.h"

namespace {

using e2e::RunFolder;

const std::string ToMainMenu = "key Space\nidle\n";
// End goes to the last item wherever the highlight stands, so a script can append this without
// tracking which item the main menu remembers.
const std::string QuitFromMainMenu = "key End\nkey Enter\n";

// Each key gets its own line ending, so the result can be joined directly to the next command;
// zero times gives an empty string.
std::string Keys(const std::string& key, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) script += "key " + key + "\n";
  return script;
}

// Screen colour numbers of a picture, or empty when it does not decode.
std::vector<uint8_t> DecodePcx(const std::string& bytes) {
  // PCX data follows a 128-byte header, so a shorter file is refused before header bytes 0 and 65
  // are read.
  if (bytes.size() < 128) return {};
  const auto header = reinterpret_cast<const uint8_t*>(bytes.data());
  const int planes = header[65];
  if (header[0] != 10 || (planes != 1 && planes != 4)) return {};
  std::vector<uint8_t> pixels;
  size_t at = 128;
  std::vector<uint8_t> row;
  for (int y = 0; y < 480; ++y) {
    row.clear();
    // A row is 80 bytes (640 pixels, 8 to a byte) for each plane, the planes one after another:
    // 320 bytes with four planes. A run may cross from one plane into the next, but is expected to
    // stop at the end of the row, because the next row starts from an empty buffer.
    while (row.size() < 80u * planes) {
      if (at >= bytes.size()) return {};
      uint8_t b = static_cast<uint8_t>(bytes[at++]);
      size_t count = 1;
      // A byte with both top bits set is a run count in its low six bits, and the value follows:
      // C5 FF becomes five bytes FF. Other bytes stand for themselves.
      if (b >= 0xC0) {
        count = b & 0x3F;
        if (at >= bytes.size()) return {};
        b = static_cast<uint8_t>(bytes[at++]);
      }
      row.insert(row.end(), count, b);
    }
    for (int x = 0; x < 640; ++x) {
      int bits[4] = {};
      // The leftmost pixel is the highest bit. For x = 10 this reads byte 1 of the plane and
      // shifts right by 5.
      for (int p = 0; p < planes; ++p) bits[p] = (row[80 * p + x / 8] >> (7 - x % 8)) & 1;
      // planes red, green, blue, intensity back to the screen's colour bits
      pixels.push_back(
          static_cast<uint8_t>(planes == 1 ? (bits[0] ? 0 : 15) : bits[0] * 4 + bits[1] * 2 + bits[2] + bits[3] * 8));
    }
  }
  // Bytes left over after row 480 count as a failure too, so a picture passes only if its data
  // fills the screen exactly.
  return at == bytes.size() ? pixels : std::vector<uint8_t>{};
}

// The colour numbers of a graphics dump, through the standard palette.
std::vector<uint8_t> ReadGraphicsDump(const std::string& path) {
  const kd::test::PngPicture png = kd::test::ReadPngFile(path);
  // A dump of another size gives an empty vector, as DecodePcx does, so the caller's size check
  // stops the test before pixels are compared.
  if (png.Width != 640 || png.Height != 480) return {};
  return kd::test::PaletteNumbers(png.Pixels);
}

// The index counts row by row from the top left: 5620 is row 8, column 500, and still inside. The
// corner is rows 0 to 8 from column 500 to the right edge.
bool InStampCorner(size_t i) { return i / 640 <= 8 && i % 640 >= 500; }

// A run screen with particles: many pixels of both galaxies' colours.
int LitPixels(const std::vector<uint8_t>& pixels) {
  // The corner is left out so that the stamp alone cannot make an empty picture look lit.
  int lit = 0;
  for (size_t i = 0; i < pixels.size(); ++i) lit += !InStampCorner(i) && pixels[i] != 0;
  return lit;
}

TEST(Pictures, SequenceOfThreeOverARunOfTheDefaults) {
  RunFolder folder;
  // Seven steps down from Start open the sequence menu, which begins on Quit; three more reach its
  // switch, where Home picks yes. The graphics dump has to come before the Enter that leaves the
  // final pause, since it is compared with the last picture.
  const std::string script = ToMainMenu + Keys("Down", 7) + "key Enter\nidle\ndump-text sequence.txt\n" +
                             Keys("Down", 3) + "key Enter\nkey Home\nkey Enter\nidle\ndump-text switched.txt\n" +
                             "key Esc\nidle\ndump-text main.txt\nkey Home\nkey Enter\n" +
                             "idle\ndump-graphics final.png\nkey Enter\nidle\n" + QuitFromMainMenu;
  const auto result = folder.Run(script);
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;

  const auto sequence = folder.TextDump32("sequence.txt");
  ASSERT_EQ(sequence.size(), 25u);
  EXPECT_EQ(e2e::ScreenText(sequence, 5, 11, 39), "GENERATE SEQUENCE OF PICTURES");
  EXPECT_EQ(e2e::ScreenText(sequence, 11, 35, 35), "3");
  EXPECT_EQ(e2e::ScreenText(sequence, 13, 35, 63), "SEQUE001.PCX ... SEQUE003.PCX");
  EXPECT_EQ(e2e::ScreenText(sequence, 15, 35, 37), "no ");
  EXPECT_EQ(e2e::ScreenText(folder.TextDump32("switched.txt"), 15, 35, 37), "yes");
  EXPECT_EQ(e2e::ScreenText(folder.TextDump32("main.txt"), 23, 7, 70),
            "Next simulation will generate a sequence with 3 colored pictures");

  const std::vector<uint8_t> final = ReadGraphicsDump(folder.Path("final.png").string());
  ASSERT_EQ(final.size(), 640u * 480u);
  std::vector<std::vector<uint8_t>> pictures;
  for (const char* name : {"SEQUE001.PCX", "SEQUE002.PCX", "SEQUE003.PCX"}) {
    ASSERT_TRUE(folder.Exists(name)) << name;
    pictures.push_back(DecodePcx(folder.Read(name)));
    ASSERT_EQ(pictures.back().size(), 640u * 480u) << name << " does not decode";
    EXPECT_GT(LitPixels(pictures.back()), 300) << name;
  }
  EXPECT_FALSE(folder.Exists("SEQUE004.PCX"));
  // The last picture is the screen of the final pause, but for the stamp.
  for (size_t i = 0; i < final.size(); ++i) {
    if (InStampCorner(i)) continue;
    // ASSERT ends the test at the first differing pixel; EXPECT could report up to 307200 of them.
    ASSERT_EQ(pictures[2][i], final[i]) << "pixel " << i % 640 << "," << i / 640;
  }
  // Neighbouring pictures must differ, which shows that the run moved on between them instead of
  // one screen being saved three times.
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_NE(pictures[1], pictures[2]);
}

TEST(Pictures, SeriesOverTheMassOfGalaxyOne) {
  RunFolder folder;
  // Home comes first because the main menu keeps its last item; the eight steps then count from
  // Start on both uses in the script.
  const std::string toParametering = "key Home\n" + Keys("Down", 8) + "key Enter\nidle\n";
  const std::string script =
      ToMainMenu + toParametering +
      // Mass: Galaxy 1 (offered first), three values
      "key Down\nkey Enter\nkey Enter\ntype 3\nkey Enter\n"
      "type 0.2\nkey Enter\ntype 0.3\nkey Enter\ntype 0.4\nkey Enter\nidle\ndump-text defined.txt\n"
      // Do parametering: yes
      "key End\nkey Enter\nkey Home\nkey Enter\nidle\ndump-text on.txt\n"
      "key Esc\nidle\ndump-text main.txt\nkey Home\nkey Enter\nidle\n"
      // afterwards: the parameter set and the switch
      "dump-text after.txt\nkey Down\nkey Down\nkey Enter\nidle\ndump-text initial.txt\nkey Esc\nidle\n" +
      toParametering + "dump-text off.txt\nkey Esc\nidle\n" + QuitFromMainMenu;
  const auto result = folder.Run(script);
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;

  const auto defined = folder.TextDump32("defined.txt");
  ASSERT_EQ(defined.size(), 25u);
  EXPECT_EQ(e2e::ScreenText(defined, 23, 6, 19), "Mass galaxy 1:");
  EXPECT_EQ(e2e::ScreenText(defined, 24, 6, 27), "0.2000  0.3000  0.4000");
  EXPECT_EQ(e2e::ScreenText(defined, 20, 33, 61), "PARAMET1.PCX ... PARAMET3.PCX");
  EXPECT_EQ(e2e::ScreenText(folder.TextDump32("on.txt"), 21, 33, 35), "yes");
  EXPECT_EQ(e2e::ScreenText(folder.TextDump32("main.txt"), 23, 13, 70),
            "Next Simulation leads to a parametering with 3 parameters.");
  // No failure message after the series.
  EXPECT_EQ(e2e::ScreenText(folder.TextDump32("after.txt"), 12, 23, 54).find("Pictures"), std::string::npos);
  // The set is left with the first value of the series, 0.2, neither the last one, 0.4, nor the
  // 0.2500 a fresh program shows.
  EXPECT_EQ(e2e::ScreenText(folder.TextDump32("initial.txt"), 7, 33, 38), "0.2000");
  // The series has switched itself off, so the next start would be an ordinary run.
  EXPECT_EQ(e2e::ScreenText(folder.TextDump32("off.txt"), 21, 33, 35), "no ");

  std::vector<std::vector<uint8_t>> pictures;
  for (const char* name : {"PARAMET1.PCX", "PARAMET2.PCX", "PARAMET3.PCX"}) {
    ASSERT_TRUE(folder.Exists(name)) << name;
    pictures.push_back(DecodePcx(folder.Read(name)));
    ASSERT_EQ(pictures.back().size(), 640u * 480u) << name << " does not decode";
  }
  EXPECT_FALSE(folder.Exists("PARAMET4.PCX"));
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_NE(pictures[1], pictures[2]);
}

TEST(Pictures, EscInEveryDialogChangesNothing) {
  RunFolder folder;
  const std::string toSequence = "key Home\n" + Keys("Down", 7) + "key Enter\nidle\n";
  const std::string toParametering = "key Home\n" + Keys("Down", 8) + "key Enter\nidle\n";
  // A sub-menu shows again on the item whose dialog was left, so a single Down leads to the next
  // dialog. The third try at Mass goes deepest: count 3 and first value 0.7 are confirmed before
  // Esc at the second value, so confirmed entries have to be dropped as well.
  const std::string script =
      ToMainMenu + toSequence + "dump-text sequence-before.txt\n" +
      // Number of pictures, Filename, Generate sequence
      "key Down\nkey Enter\nkey Esc\nidle\nkey Down\nkey Enter\ntype XY\nkey Esc\nidle\n"
      "key Down\nkey Enter\nkey Home\nkey Esc\nidle\ndump-text sequence-after.txt\nkey Esc\nidle\n"
      // Color pictures: black&white offered, then Esc
      "key Home\n" +
      Keys("Down", 6) + "key Enter\nkey Home\nkey Esc\nidle\n" + "key Home\n" + toParametering +
      "dump-text parametering-before.txt\n" +
      // Mass: Esc in the galaxy choice, in the number of values, in the second value
      "key Down\nkey Enter\nkey Esc\nidle\nkey Enter\nkey Enter\nkey Esc\nidle\n"
      "key Enter\nkey Enter\ntype 3\nkey Enter\ntype 0.7\nkey Enter\nkey Esc\nidle\n"
      // Filename, Do parametering
      "key End\nkey Up\nkey Enter\ntype AB\nkey Esc\nidle\nkey Down\nkey Enter\nkey Home\nkey Esc\nidle\n"
      "key Home\nkey Down\nidle\ndump-text parametering-after.txt\nkey Esc\nidle\ndump-text main.txt\n" +
      QuitFromMainMenu;
  const auto result = folder.Run(script);
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;

  // Columns 33 to 79 hold the values beside the item names, in both sub-menus.
  const auto row = [&](const std::string& dump, int r) { return e2e::ScreenText(folder.TextDump32(dump), r, 33, 79); };
  // These rows hold the number of pictures, the file names and the switch.
  for (int r : {11, 13, 15}) EXPECT_EQ(row("sequence-after.txt", r), row("sequence-before.txt", r)) << "row " << r;
  // The range takes in the mass in row 7, the file names in row 20, the switch in row 21 and the
  // list of series values in rows 23 and 24.
  for (int r = 7; r <= 24; ++r)
    EXPECT_EQ(row("parametering-after.txt", r), row("parametering-before.txt", r)) << "row " << r;
  const auto parametering = folder.TextDump32("parametering-after.txt");
  // A defined series would have its heading here, such as "Mass galaxy 1:".
  EXPECT_EQ(e2e::ScreenText(parametering, 23, 6, 30), std::string(25, ' ')) << "no series defined";
  EXPECT_EQ(e2e::ScreenText(parametering, 7, 33, 38), "0.2500") << "the mass of Galaxy 1 is kept";
  const auto main = folder.TextDump32("main.txt");
  // Row 23 is where the main menu announces a pending sequence or series, so blanks rule out both.
  EXPECT_EQ(e2e::ScreenText(main, 23, 2, 79), std::string(78, ' ')) << "no sequence, no series";
}

}  // namespace
