// The PCX writer: the encoder's byte rules, the header, whole pictures decoded
// back and compared with the screen, the free-space rule and the failures;
// the PNG beside each picture.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "../png_pixels.h"
#include "app/pictures/pcx.h"
#include "app/pictures/picture_png.h"
#include "platform/console.h"
#include "raster/palette.h"
#include "platform/graphics.h"
#include "platform/replacing_file.h"
#include "platform/system.h"
#include "platform/vga.h"

// POSIX leaves this declaration to the program; ImageMagickReadsBothVariants hands it to
// posix_spawn so that convert runs with the test's own environment.
extern char** environ;

namespace kd {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The buffers the start-up would reserve.
uint8_t TestOutputBuffer[PcxOutputBufferBytes];
// Static storage, so both buffers outlive every test; the fixture's SetUp attaches the same pair
// each time.
uint8_t TestEncodingBuffer[PcxEncodingBufferBytes];

// Encodes one plane line into a buffer of twice its size, the worst case: a lone byte of C0h or
// more costs a count byte and itself, so {C0} becomes {C1, C0}. The returned length then cuts the
// buffer to the bytes really written.
Bytes Encode(const Bytes& line) {
  Bytes out(2 * line.size());
  out.resize(static_cast<size_t>(EncodePcxPlaneLine(line.data(), static_cast<int>(line.size()), out.data())));
  return out;
}

// A count byte is C0h plus the run length, and six bits hold at most 63. An 80-byte row of one
// value therefore takes two runs, 63 (FFh) and 17 (D1h). A single byte below C0h stands for
// itself, while a single byte from C0h up needs the prefix C1h, or a decoder would take it for a
// count.
TEST(PcxEncoder, PlaneLines) {
  struct Case {
    const char* what;
    Bytes line;
    Bytes expected;
  };
  const Bytes black(80, 0x00);
  Bytes lowAlternating, highAlternating, highExpected;
  for (int i = 0; i < 80; ++i) {
    // BFh is the highest value that may stand as itself. The two values alternate so that no run
    // forms and the line must come out unchanged.
    lowAlternating.push_back(i % 2 ? 0x12 : 0xBF);
    // C0h is the lowest value that needs a prefix, so this line doubles to 160 bytes and fills
    // Encode's buffer exactly.
    highAlternating.push_back(i % 2 ? 0xC0 : 0xFF);
    highExpected.insert(highExpected.end(), {0xC1, highAlternating.back()});
  }
  const Case cases[] = {
      {"black row", black, {0xFF, 0x00, 0xD1, 0x00}},
      {"white row (b&w of black)", Bytes(80, 0xFF), {0xFF, 0xFF, 0xD1, 0xFF}},
      {"alternating below C0", lowAlternating, lowAlternating},
      {"alternating C0 and above", highAlternating, highExpected},
      {"single high byte", {0xC0}, {0xC1, 0xC0}},
      {"literal becomes run of two", {0x05, 0x05, 0x06}, {0xC2, 0x05, 0x06}},
      {"high run grows", {0xE0, 0xE0, 0xE0}, {0xC3, 0xE0}},
      {"63 then a new run", Bytes(64, 0x07), {0xFF, 0x07, 0x07}},
      {"63 then a new high run", Bytes(65, 0xC8), {0xFF, 0xC8, 0xC2, 0xC8}},
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(c.line), c.expected) << c.what;
}

// Builds the 128 bytes by hand and compares them whole: 16 leading bytes, 48 of palette, 6 more,
// 41 of text and 17 of filler. Both variants differ in palette entry 1 and in the number of
// planes, and in nothing else.
TEST(PcxHeader, BytesOfBothVariants) {
  const uint8_t palette[48] = {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80, 0x00, 0x80, 0x80, 0x00,
                               0x00, 0x00, 0x80, 0x80, 0x00, 0x80, 0x00, 0x80, 0x80, 0x80, 0x80, 0x80,
                               0xC0, 0xC0, 0xC0, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00,
                               0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  for (bool blackWhite : {false, true}) {
    // Words are stored low byte first: 7F 02 is 639 and DF 01 is 479, the last column and the last
    // row of the screen.
    Bytes expected = {10, 5, 1, 1, 0, 0, 0, 0, 0x7F, 0x02, 0xDF, 0x01, 0x7F, 0x02, 0xDF, 0x01};
    expected.insert(expected.end(), std::begin(palette), std::end(palette));
    // The palette starts at byte 16, so bytes 19 to 21 are entry 1. Making it white beside the
    // black entry 0 lets a set bit in the single plane show as white.
    if (blackWhite) expected[19] = expected[20] = expected[21] = 0xFF;
    // The second byte is the number of planes and the third the bytes in a plane line: 80 bytes
    // hold the 640 one-bit pixels of a row.
    expected.insert(expected.end(), {0, static_cast<uint8_t>(blackWhite ? 1 : 4), 80, 0, 0xDF, 0x03});
    const std::string text = "A.Nonym PCX V3.0RLE 1/1996 Kosmodyn 1.32E";
    expected.insert(expected.end(), text.begin(), text.end());
    expected.insert(expected.end(), 17, 0x42);
    ASSERT_EQ(expected.size(), 128u);

    Bytes header(PcxHeaderSize);
    WritePcxHeader(header.data(), blackWhite);
    EXPECT_EQ(header, expected) << (blackWhite ? "black and white" : "colour");
  }
}

// The first argument is the tails mode and the second the black-and-white variant.
// FreeSpaceMustExceedTheRequirement tries the same four limits through real saves.
TEST(PcxRequirement, KilobytesByModeAndVariant) {
  EXPECT_EQ(PcxRequiredKilobytes(false, false), 45);
  EXPECT_EQ(PcxRequiredKilobytes(false, true), 20);
  EXPECT_EQ(PcxRequiredKilobytes(true, false), 150);
  EXPECT_EQ(PcxRequiredKilobytes(true, true), 50);
}

// --- whole pictures ----------------------------------------------------------------

struct Decoded {
  // The first 128 bytes of the file; empty if the file is shorter than that.
  Bytes header;
  std::vector<Bytes> rows;  // each row's plane lines, 80 bytes a plane
  // True only when all the screen's rows were decoded and the file ended right after them. A file
  // that is cut short or has bytes left over keeps it false, so tests check it before they index
  // rows.
  bool complete = false;
};

// A plain PCX decoder: a byte of C0h or more is a count (low six bits) for
// the next byte.
Decoded Decode(const Bytes& file, int planes) {
  Decoded d;
  if (file.size() < 128) return d;
  d.header.assign(file.begin(), file.begin() + 128);
  size_t at = 128;
  // The planes of a row follow one another, so a row decodes to 80 bytes in black and white and to
  // 320 in colour.
  const size_t lineBytes = 80 * static_cast<size_t>(planes);
  for (int y = 0; y < ScreenHeight; ++y) {
    Bytes row;
    while (row.size() < lineBytes) {
      // A file that ends early returns the rows finished so far, with complete still false.
      if (at >= file.size()) return d;
      uint8_t b = file[at++];
      int count = 1;
      if (b >= 0xC0) {
        // The low six bits are the run length: D1h gives 17 copies of the byte that follows.
        count = b & 0x3F;
        if (at >= file.size()) return d;
        b = file[at++];
      }
      row.insert(row.end(), static_cast<size_t>(count), b);
    }
    // The loop stops once the row is long enough, so a run that reaches beyond the row's end shows
    // up here as a row that is too long.
    EXPECT_EQ(row.size(), lineBytes) << "a run crosses a plane line in row " << y;
    d.rows.push_back(row);
  }
  d.complete = at == file.size();
  return d;
}

// The file's palette index of pixel x in a decoded row.
int FileIndex(const Bytes& row, int planes, int x) {
  int index = 0;
  // Plane p supplies bit p of the index, and the leftmost pixel of a byte is its top bit. Pixel 10
  // lies in byte 1 of each plane, shifted down by 5.
  for (int p = 0; p < planes; ++p) index |= ((row[80 * p + x / 8] >> (7 - x % 8)) & 1) << p;
  return index;
}

// A file that cannot be opened gives an empty vector, which Decode then reports as incomplete.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The standard meaning of the 16 screen colours, as the picture must show them.
constexpr std::array<std::array<uint8_t, 3>, 16> ScreenRgb = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0x80},
    {0x00, 0x80, 0x00},
    {0x00, 0x80, 0x80},
    {0x80, 0x00, 0x00},
    {0x80, 0x00, 0x80},
    {0x80, 0x80, 0x00},
    {0x80, 0x80, 0x80},
    {0xC0, 0xC0, 0xC0},
    {0x00, 0x00, 0xFF},
    {0x00, 0xFF, 0x00},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0x00},
    {0xFF, 0x00, 0xFF},
    {0xFF, 0xFF, 0x00},
    {0xFF, 0xFF, 0xFF},
}};

// Gives each test a freshly opened graphics screen, an empty temporary folder and ample reported
// disk space. The usual course is to draw, save, and then compare the decoded file with
// ScreenWithStamp, which redraws the stamp that the save has already wiped from the screen.
class PcxSave : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool platformStarted = false;
    // The platform is started once per process, while the graphics are opened and closed for each
    // test. The flag is set only after success, so a failed start is tried again by the next test.
    if (!platformStarted) {
      static char name[] = "pictures_pcx_test";
      static char* argv[] = {name, nullptr};
      ASSERT_TRUE(PlatformInit(1, argv));
      platformStarted = true;
    }
    int driver = 0, mode = 0;
    DetectGraph(driver, mode);
    ASSERT_EQ(InitGraph(driver, mode, ""), 0);
    // Solid black fill: ScreenWithStamp counts on it when its Bar wipes the stamp off again.
    SetFillStyle(SolidFill, 0);
    AttachPcxBuffers(TestOutputBuffer, TestEncodingBuffer);
    // A writable array, because mkdtemp puts the real folder name in place of the X characters.
    char folder[] = "/tmp/kd_pcx_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    dir_ = folder;
    // 10 MB is far above the largest requirement of 150 KB, so space plays no part unless a test
    // sets its own figure.
    SetFreeBytes(10 * 1024 * 1024);
  }
  void TearDown() override {
    CloseGraph();
    std::error_code ignored;
    // ReadOnlyFolderRefusesThePicture takes away the write permission, without which remove_all
    // could not empty the folder. Errors are ignored because SetUp may have failed before the
    // folder was made.
    fs::permissions(dir_, fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
    unsetenv("KOSMODYN_FREE_BYTES");
  }

  // Sets the free space the writer is told of, replacing any earlier value; TearDown removes the
  // variable so that it does not reach later tests.
  static void SetFreeBytes(long bytes) { setenv("KOSMODYN_FREE_BYTES", std::to_string(bytes).c_str(), 1); }

  // Particles of every colour in runs of every length, the stamp corner left
  // black as on a run screen.
  static void DrawParticleScreen() {
    // A fixed seed draws the same picture on every run, so a failing pixel can be found again.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth;) {
        // Runs of 1 to 120 pixels, cut at the right edge, start and end at uneven places within
        // the bytes of a plane line.
        const int length = 1 + static_cast<int>(next() % 120);
        const uint8_t colour = next() % 3 == 0 ? static_cast<uint8_t>(next() % 16) : 0;
        // About two runs in three are black. The corner from column 496 down to row 8 encloses the
        // area that NoticeAreaBlank checks, so a pixel found there after a save was not drawn
        // here.
        for (int i = 0; i < length && x < ScreenWidth; ++i, ++x) PutPixel(x, y, (y <= 8 && x >= 496) ? 0 : colour);
      }
  }

  // The screen as the writer read it: with the stamp it drew before the rows.
  static Bytes ScreenWithStamp() {
    // Must repeat the writer's own colour, position and text exactly, since tests compare the
    // result with the file pixel by pixel. Call it after the save, when the writer's own text is
    // gone.
    SetColor(14);
    OutTextXY(500, 1, "Kosmodyn 1.34E");
    const uint8_t* pixels = GraphicsPixels();
    // Copied before the Bar below wipes the stamp, so the caller gets the stamped picture while
    // the screen goes back to black there.
    Bytes screen(pixels, pixels + ScreenWidth * ScreenHeight);
    Bar(500, 1, 616, 7);
    return screen;
  }

  static Bytes Screen() {
    const uint8_t* pixels = GraphicsPixels();
    return Bytes(pixels, pixels + ScreenWidth * ScreenHeight);
  }

  // Checks columns 500 to 616 of rows 1 to 7, the same rectangle that ScreenWithStamp wipes. It
  // proves something only if the test left that corner black before the save.
  static bool NoticeAreaBlank() {
    for (int y = 1; y <= 7; ++y)
      for (int x = 500; x <= 616; ++x)
        if (GetPixel(x, y) != 0) return false;
    return true;
  }

  fs::path dir_;
};

// Compares colours, not indices, because the file numbers its colours differently from the screen.
// Screen colour 1 is 00 00 80, which the header's palette holds as entry 4, so its pixels carry
// index 4.
TEST_F(PcxSave, ColourPictureDecodesToTheScreenWithItsStamp) {
  DrawParticleScreen();
  const fs::path file = dir_ / "SEQUE001.PCX";
  // Starts as true because a save can only clear the flag; a working save leaves it as it was.
  bool ok = true;
  SavePcxColour(file.string(), false, ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(NoticeAreaBlank());

  const Bytes screen = ScreenWithStamp();
  const Decoded d = Decode(ReadFile(file), 4);
  ASSERT_TRUE(d.complete);
  int stampPixels = 0;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      const uint8_t c = screen[static_cast<size_t>(y * ScreenWidth + x)];
      const int index = FileIndex(d.rows[static_cast<size_t>(y)], 4, x);
      // Three bytes per palette entry from byte 16 on: entry 4 is at bytes 28 to 30.
      const uint8_t* rgb = &d.header[static_cast<size_t>(16 + 3 * index)];
      ASSERT_EQ((std::array<uint8_t, 3>{rgb[0], rgb[1], rgb[2]}), ScreenRgb[c]) << x << "," << y;
      stampPixels += y < 8 && x >= 500 && c == 14;
    }
  // The drawn screen is black in that corner, so colour 14 there comes from the stamp alone.
  // Without this count the test would also pass with an empty stamp.
  EXPECT_GT(stampPixels, 20);
}

// The colour comparison would accept any index with the right RGB value; this test pins the greys
// to indices 7 and 8 themselves. Their palette entries start at bytes 16 + 21 and 16 + 24.
TEST_F(PcxSave, GreysKeepTheirFileIndices) {
  SetFillStyle(SolidFill, 7);
  Bar(0, 100, 319, 479);
  SetFillStyle(SolidFill, 8);
  Bar(320, 100, 639, 479);
  SetFillStyle(SolidFill, 0);
  const fs::path file = dir_ / "GREY.PCX";
  bool ok = true;
  SavePcxColour(file.string(), false, ok);
  const Decoded d = Decode(ReadFile(file), 4);
  ASSERT_TRUE(d.complete);
  EXPECT_EQ(FileIndex(d.rows[200], 4, 10), 7);
  EXPECT_EQ(FileIndex(d.rows[200], 4, 400), 8);
  EXPECT_EQ(d.header[16 + 21], 0x80);
  EXPECT_EQ(d.header[16 + 24], 0xC0);
}

TEST_F(PcxSave, BlackScreenSizesAndRows) {
  struct Case {
    bool blackWhite;
    Bytes row;
    // The header plus 480 equal rows: 128 + 480 * 16 = 7808 in colour and 128 + 480 * 4 = 2048 in
    // black and white.
    size_t blackSize;  // without the stamp
  };
  const Case cases[] = {
      {false, {0xFF, 0x00, 0xD1, 0x00, 0xFF, 0x00, 0xD1, 0x00, 0xFF, 0x00, 0xD1, 0x00, 0xFF, 0x00, 0xD1, 0x00}, 7808},
      {true, {0xFF, 0xFF, 0xD1, 0xFF}, 2048},
  };
  for (const Case& c : cases) {
    // Both variants use one name, so the second save also has to replace the first picture.
    const fs::path file = dir_ / "BLACK.PCX";
    bool ok = true;
    if (c.blackWhite) SavePcxBlackWhite(file.string(), false, ok);
    else SavePcxColour(file.string(), false, ok);
    EXPECT_TRUE(ok);
    const Bytes bytes = ReadFile(file);
    const Decoded d = Decode(bytes, c.blackWhite ? 1 : 4);
    ASSERT_TRUE(d.complete);
    // The stamp's glyphs reach down to row 8: the file ends with 471 black rows.
    const size_t tail = 471 * c.row.size();
    // Keeps the unsigned subtraction below from wrapping round when the file is too short.
    ASSERT_GT(bytes.size(), tail);
    for (size_t at = bytes.size() - tail; at < bytes.size(); at += c.row.size())
      ASSERT_EQ(Bytes(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + c.row.size())),
                c.row);
    // The stamp lengthens only the rows above.
    EXPECT_GT(bytes.size(), c.blackSize);
    // Rows 0 to 8 are the nine that the stamp may lengthen; together they may add less than 1440
    // bytes.
    EXPECT_LT(bytes.size(), c.blackSize + 9 * 160);
    for (int y = 0; y < 8; ++y)
      for (int x = 500; x < 640; ++x)
        if (GetPixel(x, y) != 0) FAIL() << "notice left at " << x << "," << y;
  }
}

// A set bit stands for black on the screen, and palette entry 1 shows it as white; every other
// colour becomes a clear bit. The save runs in tails mode, whose space limit differs but whose
// pixels must not.
TEST_F(PcxSave, BlackWhiteShowsBlackAsWhite) {
  DrawParticleScreen();
  const fs::path file = dir_ / "BW.PCX";
  bool ok = true;
  SavePcxBlackWhite(file.string(), true, ok);
  EXPECT_TRUE(ok);
  const Bytes screen = ScreenWithStamp();
  const Decoded d = Decode(ReadFile(file), 1);
  ASSERT_TRUE(d.complete);
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      ASSERT_EQ(FileIndex(d.rows[static_cast<size_t>(y)], 1, x),
                screen[static_cast<size_t>(y * ScreenWidth + x)] == 0 ? 1 : 0)
          << x << "," << y;
}

// Free space counts in whole kilobytes and must be greater than the limit, not equal to it. 45 *
// 1024 + 1023 bytes still count as 45 and are refused for a limit of 45, while 46 * 1024 pass. A
// negative amount is refused too.
TEST_F(PcxSave, FreeSpaceMustExceedTheRequirement) {
  struct Case {
    long freeBytes;
    bool tails, blackWhite, written;
  };
  const Case cases[] = {
      {45 * 1024, false, false, false}, {46 * 1024, false, false, true}, {45 * 1024 + 1023, false, false, false},
      {20 * 1024, false, true, false},  {21 * 1024, false, true, true},  {150 * 1024, true, false, false},
      {151 * 1024, true, false, true},  {50 * 1024, true, true, false},  {-1, false, true, false},
  };
  for (const Case& c : cases) {
    SetFreeBytes(c.freeBytes);
    const fs::path file = dir_ / "SPACE.PCX";
    fs::remove(file);  // a new name each time (an existing picture is kept: see below)
    const Bytes before = Screen();
    bool ok = true;
    if (c.blackWhite) SavePcxBlackWhite(file.string(), c.tails, ok);
    else SavePcxColour(file.string(), c.tails, ok);
    const std::string what =
        std::to_string(c.freeBytes) + (c.tails ? " tails" : " points") + (c.blackWhite ? " b&w" : " colour");
    EXPECT_EQ(ok, c.written) << what;
    ASSERT_TRUE(fs::exists(file)) << what;
    if (c.written) EXPECT_GT(fs::file_size(file), 128u) << what;
    else {
      // A refused save under a new name still leaves an empty file, so a file's existence alone
      // does not prove that a picture was saved.
      EXPECT_EQ(fs::file_size(file), 0u) << what;
      EXPECT_EQ(Screen(), before) << what << ": nothing is drawn";
    }
  }
}

// Too little room for a picture under a name that exists: the earlier PCX
// and its PNG stay as they were.
TEST_F(PcxSave, TooLittleRoomKeepsAnEarlierPictureOfTheName) {
  DrawParticleScreen();
  const fs::path pcx = dir_ / "P0001.PCX", png = dir_ / "P0001.PNG";
  bool ok = true;
  SavePcxColour(pcx.string(), false, ok);
  ASSERT_TRUE(ok);
  const Bytes oldPcx = ReadFile(pcx), oldPng = ReadFile(png);
  // Less than one whole kilobyte, below every limit.
  SetFreeBytes(1000);
  SavePcxColour(pcx.string(), false, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadFile(pcx), oldPcx);
  EXPECT_EQ(ReadFile(png), oldPng);
  std::set<std::string> entries;
  for (const auto& entry : fs::directory_iterator(dir_)) entries.insert(entry.path().filename().string());
  // Comparing the whole folder also shows that no temporary file stays behind.
  EXPECT_EQ(entries, (std::set<std::string>{"P0001.PCX", "P0001.PNG"}));
}

TEST_F(PcxSave, FailuresClearTheFlagAndLeaveNoNotice) {
  DrawParticleScreen();
  // A folder under the picture's name cannot be replaced by a file, whereas the other name fails
  // for want of its parent folder.
  fs::create_directory(dir_ / "FOLDER.PCX");
  const Bytes before = Screen();
  for (const fs::path& name : {dir_ / "MISSING" / "A.PCX", dir_ / "FOLDER.PCX"}) {
    bool ok = true;
    SavePcxColour(name.string(), false, ok);
    EXPECT_FALSE(ok) << name;
    EXPECT_EQ(Screen(), before) << name << ": nothing is drawn";
  }
  // The save does not create missing parent folders.
  EXPECT_FALSE(fs::exists(dir_ / "MISSING"));

  // The flag is never set by a save that works.
  bool ok = false;
  // Callers can thus pass one flag through several saves, and an early failure is still seen at
  // the end.
  SavePcxColour((dir_ / "GOOD.PCX").string(), false, ok);
  EXPECT_FALSE(ok);
}

TEST_F(PcxSave, ReadOnlyFolderRefusesThePicture) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  // Reading and entering stay allowed, but no new file can be created in the folder.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  bool ok = true;
  SavePcxColour((dir_ / "RO.PCX").string(), false, ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(NoticeAreaBlank());
}

TEST_F(PcxSave, ShortWriteClearsTheFlagAndEndsTheSave) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  DrawParticleScreen();
  const fs::path file = dir_ / "FULL.PCX";
  // Each write to /dev/full fails with ENOSPC, which gives a full disk without filling one.
  fs::create_symlink("/dev/full", file);
  bool ok = true;
  SavePcxColour(file.string(), false, ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(NoticeAreaBlank());
}

// Takes the place of write(2) with the same signature, and fails as a full disk does: -1 with
// errno set.
ssize_t FullDisk(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

TEST_F(PcxSave, FailedWriteKeepsTheOldPictureAndLeavesNoNewOne) {
  DrawParticleScreen();
  const fs::path old = dir_ / "SEQ1.PCX";
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the save starts.
  std::ofstream(old, std::ios::binary) << "old picture";
  // The replacement is global and outlasts the test unless it is reset below. The loop uses
  // EXPECT, not ASSERT, so that a failed check cannot return before the reset.
  SetReplacingFileWriteCall(&FullDisk);
  for (const fs::path& name : {old, dir_ / "SEQ2.PCX"}) {
    bool ok = true;
    SavePcxColour(name.string(), false, ok);
    EXPECT_FALSE(ok) << name;
    EXPECT_TRUE(NoticeAreaBlank()) << name;
  }
  SetReplacingFileWriteCall(nullptr);
  std::ifstream in(old, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "old picture");
  std::set<std::string> entries;
  for (const auto& entry : fs::directory_iterator(dir_)) entries.insert(entry.path().filename().string());
  // SEQ2.PCX must be missing, and so must a PNG or any temporary file.
  EXPECT_EQ(entries, (std::set<std::string>{"SEQ1.PCX"}));
}

TEST_F(PcxSave, DanglingLinkIsReplacedByThePicture) {
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directory(elsewhere);
  const fs::path file = dir_ / "DANGLE.PCX";
  fs::create_symlink(elsewhere / "made.pcx", file);
  bool ok = true;
  SavePcxColour(file.string(), false, ok);
  EXPECT_TRUE(ok);
  // symlink_status looks at the name itself without following it, so a link that survived would
  // fail here. The empty folder below shows that nothing was written through the link either.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
  EXPECT_GT(fs::file_size(file), 128u);
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(PcxSave, ImageMagickReadsBothVariants) {
  const char* candidates[] = {"/usr/bin/convert", "/usr/local/bin/convert"};
  std::string convert;
  // The last match wins, so a convert in /usr/local/bin is preferred.
  for (const char* c : candidates)
    if (access(c, X_OK) == 0) convert = c;
  if (convert.empty()) GTEST_SKIP() << "ImageMagick's convert is not installed";

  DrawParticleScreen();
  for (bool blackWhite : {false, true}) {
    const fs::path file = dir_ / (blackWhite ? "BW.PCX" : "COLOUR.PCX");
    const fs::path raw = dir_ / "decoded.rgb";
    bool ok = true;
    if (blackWhite) SavePcxBlackWhite(file.string(), false, ok);
    else SavePcxColour(file.string(), false, ok);
    ASSERT_TRUE(ok);
    const Bytes screen = ScreenWithStamp();

    // The rgb: prefix asks for bare pixels without a header; with a depth of 8 that is three bytes
    // a pixel, 921600 for the whole screen.
    const std::string input = file.string(), output = "rgb:" + raw.string();
    const char* args[] = {convert.c_str(), input.c_str(), "-depth", "8", output.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, convert.c_str(), nullptr, nullptr, const_cast<char* const*>(args), environ), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit status has a meaning only if the process ended normally, so WIFEXITED is tested
    // first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "convert failed on " << input;

    const Bytes rgb = ReadFile(raw);
    ASSERT_EQ(rgb.size(), static_cast<size_t>(3 * ScreenWidth * ScreenHeight));
    for (size_t i = 0; i < screen.size(); ++i) {
      const uint8_t c = screen[i];
      // ImageMagick shows a set bit of a one-plane picture as black, whatever
      // the palette says: there the screen's black (bit 1) comes out black.
      const std::array<uint8_t, 3> expected =
          blackWhite ? (c == 0 ? std::array<uint8_t, 3>{0, 0, 0} : std::array<uint8_t, 3>{0xFF, 0xFF, 0xFF})
                     : ScreenRgb[c];
      ASSERT_EQ((std::array<uint8_t, 3>{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}), expected)
          << (blackWhite ? "b&w" : "colour") << " pixel " << i % ScreenWidth << "," << i / ScreenWidth;
    }
  }
}

// --- the PNG beside the picture --------------------------------------------------

// The PNG's pixels as 0x00RRGGBB, empty when it cannot be read or is not 640x480.
std::vector<uint32_t> ReadPng(const fs::path& path) {
  test::PngPicture png = test::ReadPngFile(path.string());
  if (png.Width != 640 || png.Height != 480) return {};
  // A member of a local is not moved on return by itself; std::move spares a copy of the 307200
  // pixels.
  return std::move(png.Pixels);
}

TEST(PicturePngName, BesideThePcx) {
  const std::pair<std::string, std::string> cases[] = {
      {"22061534.PCX", "22061534.PNG"}, {"SEQUE001.PCX", "SEQUE001.PNG"}, {"/some/dir/PAR1.PCX", "/some/dir/PAR1.PNG"},
      {"lower.pcx", "lower.png"},       {"PICTURE", "PICTURE.PNG"},       {"A.PCX.BAK", "A.PCX.BAK.PNG"},
  };
  for (const auto& [pcx, png] : cases) EXPECT_EQ(PngNameBeside(pcx), png) << pcx;
}

// The PNG shows every pixel that the PCX holds (the stamp included, not the
// notice that replaced it) in the colours of the palette registers, which
// here differ from the standard ones; the black-and-white one shows black as
// white and every other colour as black.
TEST_F(PcxSave, PngBesideShowsThePcxPictureInTheScreensColours) {
  uint8_t palette[16][3];
  // Levels stay within 0 to 63. Colour 1 gets 4, 25 and 46, and the first level, 4 * c, differs
  // for each colour, so a mixed-up colour cannot go unnoticed.
  for (int c = 0; c < 16; ++c)
    for (int i = 0; i < 3; ++i) palette[c][i] = static_cast<uint8_t>((c * 4 + i * 21) % 64);
  LoadPalette(palette);
  DrawParticleScreen();
  for (bool blackWhite : {false, true}) {
    const fs::path pcx = dir_ / (blackWhite ? "BW.PCX" : "COLOUR.PCX");
    bool ok = true;
    if (blackWhite) SavePcxBlackWhite(pcx.string(), false, ok);
    else SavePcxColour(pcx.string(), false, ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(NoticeAreaBlank());
    const Bytes screen = ScreenWithStamp();
    const std::vector<uint32_t> png = ReadPng(dir_ / (blackWhite ? "BW.PNG" : "COLOUR.PNG"));
    ASSERT_EQ(png.size(), screen.size()) << (blackWhite ? "b&w" : "colour");
    int stampPixels = 0;
    for (size_t i = 0; i < screen.size(); ++i) {
      const uint8_t c = screen[i];
      const uint32_t expected = blackWhite ? (c == 0 ? 0xFFFFFFu : 0u) : raster::LevelsRgb(palette[c]);
      ASSERT_EQ(png[i], expected) << (blackWhite ? "b&w" : "colour") << " pixel " << i % ScreenWidth << ","
                                  << i / ScreenWidth;
      stampPixels += i / ScreenWidth < 8 && c == 14;
    }
    EXPECT_GT(stampPixels, 20);
  }
  // Puts the standard palette back for the tests that follow.
  LoadPalette(raster::VgaPalette);
}

// A disk that fills up when the PNG begins (its first write is the signature).
bool DiskFull = false;
// Passes writes through until one begins with the PNG signature, so the PCX is completed first.
// From then on all writes fail, because DiskFull stays set until the test clears it.
ssize_t FullFromThePng(int fd, const void* bytes, size_t count) {
  if (count >= 4 && std::memcmp(bytes, "\x89PNG", 4) == 0) DiskFull = true;
  if (!DiskFull) return write(fd, bytes, count);
  errno = ENOSPC;
  return -1;
}

// No PNG without a complete PCX; a PNG that cannot be written clears the flag
// as a PCX would, and keeps the PNG that was there.
TEST_F(PcxSave, PngFollowsOnlyACompletePcxAndItsFailureCounts) {
  DrawParticleScreen();
  struct Case {
    const char* what;
    long freeBytes;
    bool pngFolder;    // a folder stands where the PNG would go
    WriteCall writes;  // nullptr: the disk does not fill up
    // What the save must leave: the flag's value, a PCX longer than its header, and a new PNG in
    // place of the old one.
    bool ok, pcxWritten, newPng;
  };
  const Case cases[] = {
      {"both written", 10 << 20, false, nullptr, true, true, true},
      {"too little space for the PCX", 1024, false, nullptr, false, false, false},
      {"the PCX's write fails", 10 << 20, false, &FullDisk, false, false, false},
      {"the PNG's write fails", 10 << 20, false, &FullFromThePng, false, true, false},
      {"a folder in the PNG's place", 10 << 20, true, nullptr, false, true, false},
  };
  for (const Case& c : cases) {
    const fs::path pcx = dir_ / "SEQ.PCX", png = dir_ / "SEQ.PNG";
    // remove_all also clears a folder, and a name that does not exist is no error to it.
    fs::remove_all(pcx);
    fs::remove_all(png);
    if (c.pngFolder) fs::create_directory(png);
    else std::ofstream(png, std::ios::binary) << "old png";
    SetFreeBytes(c.freeBytes);
    // Must be cleared before each case, or an earlier full disk would make the next PCX fail as
    // well.
    DiskFull = false;
    SetReplacingFileWriteCall(c.writes);
    bool ok = true;
    SavePcxColour(pcx.string(), false, ok);
    SetReplacingFileWriteCall(nullptr);
    EXPECT_EQ(ok, c.ok) << c.what;
    // The size matters because a save refused for lack of space leaves an empty PCX.
    EXPECT_EQ(fs::exists(pcx) && fs::file_size(pcx) > 128, c.pcxWritten) << c.what;
    EXPECT_TRUE(NoticeAreaBlank()) << c.what;
    if (c.pngFolder) {
      EXPECT_TRUE(fs::is_directory(png)) << c.what;
    } else if (c.newPng) {
      EXPECT_EQ(ReadPng(png).size(), static_cast<size_t>(ScreenWidth * ScreenHeight)) << c.what;
    } else {
      std::ifstream in(png, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old png") << c.what;
    }
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "SEQ.PCX" || name == "SEQ.PNG") << c.what << ": " << name << " is left";
    }
  }
}

}  // namespace
}  // namespace kd
