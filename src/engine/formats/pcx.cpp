#include "engine/formats/pcx.h"

#include <cstring>

#include "engine/program_version.h"
#include "raster/draw.h"
#include "raster/palette.h"

namespace kd {

namespace {

constexpr uint8_t FirstRunCount = 0xC1;  // a count byte holds 0xC0 + n
constexpr uint8_t FullRunCount = 0xFF;   // n = 63
constexpr uint8_t SmallestCountByte = 0xC0;

// Indexed by the plane bits, plane 0 lowest: screen colour 4 sets only plane 0 and so picks entry
// 1.
constexpr uint8_t Palette[16][3] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0x80, 0x80, 0x80},
    {0xC0, 0xC0, 0xC0}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};
constexpr char HeaderText[] = "A.Nonym PCX V3.0RLE 1/1996 Kosmodyn 1.32E";
static_assert(sizeof(HeaderText) - 1 == 41);

// Which bit of a screen colour (8 intensity, 4 red, 2 green, 1 blue) goes
// into planes 0..3: red, green, blue, intensity.
constexpr int PlaneColourBit[4] = {2, 1, 0, 3};

// The encoded bytes of one plane for the current row.
struct EncodedList {
  uint8_t* Bytes;
  int Length;
  bool EndsInRun;  // the last entry is a run (count, data) rather than a literal
};

// A byte of 0xC0 or above would be read as a count if it stood alone, so it is stored as a run of
// one: C0 becomes C1 C0.
void AppendLiteralOrRunOfOne(EncodedList& list, uint8_t b) {
  if (b >= SmallestCountByte) {
    list.Bytes[list.Length++] = FirstRunCount;
    list.Bytes[list.Length++] = b;
    list.EndsInRun = true;
  } else {
    list.Bytes[list.Length++] = b;
    list.EndsInRun = false;
  }
}

// Extends the last entry in place: three bytes 05 go from 05 to C2 05 to C3 05. A full run is left
// as it is and the byte starts a new entry, so 80 zero bytes become FF 00 D1 00, runs of 63 and
// 17.
void AppendEncoded(EncodedList& list, uint8_t b) {
  if (list.Length > 0 && b == list.Bytes[list.Length - 1]) {
    if (!list.EndsInRun) {
      list.Bytes[list.Length - 1] = SmallestCountByte + 2;
      list.Bytes[list.Length++] = b;
      list.EndsInRun = true;
      return;
    }
    uint8_t& count = list.Bytes[list.Length - 2];
    if (count < FullRunCount) {
      ++count;
      return;
    }
  }
  AppendLiteralOrRunOfOne(list, b);
}

void PutWord(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

void WritePcxHeader(uint8_t* header, bool blackWhite) {
  std::memset(header, 0, PcxHeaderSize);
  header[0] = 10;  // manufacturer
  header[1] = 5;   // version
  header[2] = 1;   // run-length encoding
  header[3] = 1;   // bits per pixel per plane
  PutWord(header + 8, 640 - 1);
  PutWord(header + 10, 480 - 1);
  PutWord(header + 12, 640 - 1);  // the resolution fields hold 639 and 479 too
  PutWord(header + 14, 480 - 1);
  std::memcpy(header + 16, Palette, sizeof Palette);
  // Entry 1 becomes white because EncodePcxRow sets the single plane's bit for colour 0.
  if (blackWhite) std::memset(header + 16 + 3, 0xFF, 3);  // black drawings on white
  header[65] = blackWhite ? 1 : 4;
  PutWord(header + 66, PcxBytesPerPlaneLine);
  PutWord(header + 68, 991);
  std::memcpy(header + 70, HeaderText, sizeof HeaderText - 1);
  // The text takes offsets 70 to 110, so the fill covers the rest from 111.
  std::memset(header + 111, 0x42, PcxHeaderSize - 111);
}

int EncodePcxPlaneLine(const uint8_t* line, int count, uint8_t* out) {
  EncodedList list{out, 0, false};
  for (int i = 0; i < count; ++i) AppendEncoded(list, line[i]);
  return list.Length;
}

int EncodePcxRow(const raster::IndexedFrame& frame, int y, bool blackWhite, uint8_t* scratch, uint8_t* out) {
  const int planes = blackWhite ? 1 : 4;
  EncodedList lists[4];
  // Each plane fills its own part of the scratch space, since the encoded lengths are known only
  // once the whole row is done.
  for (int p = 0; p < planes; ++p) lists[p] = {scratch + p * PcxEncodedPlaneBytes, 0, false};
  const uint8_t* row = frame.Pixels + y * frame.Width;
  for (int x = 0; x < 640; x += 8) {
    uint8_t planeBytes[4] = {0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
      const uint8_t colour = row[x + i];
      if (blackWhite) {
        planeBytes[0] = static_cast<uint8_t>((planeBytes[0] << 1) | (colour == 0 ? 1 : 0));
      } else {
        for (int p = 0; p < 4; ++p)
          planeBytes[p] = static_cast<uint8_t>((planeBytes[p] << 1) | ((colour >> PlaneColourBit[p]) & 1));
      }
    }
    for (int p = 0; p < planes; ++p) AppendEncoded(lists[p], planeBytes[p]);
  }
  int length = 0;
  for (int p = 0; p < planes; ++p) {
    std::memcpy(out + length, lists[p].Bytes, static_cast<size_t>(lists[p].Length));
    length += lists[p].Length;
  }
  return length;
}

constexpr uint8_t StampColour = raster::Yellow;

void DrawPcxStamp(const raster::IndexedFrame& screen) {
  raster::DrawBitmapText(screen, 500, 1, ProgramTitle, StampColour, 1);
}

void DrawPcxNotice(const raster::IndexedFrame& screen) {
  raster::FillBar(screen, 500, 1, 610, 7, 0);
  raster::DrawBitmapText(screen, 500, 1, "Please wait...", StampColour, 1);
}

// Down to row 8: the descender of the stamp's "y" reaches it, and the notice
// must leave nothing behind (rows 8..11 never hold particles or text).
void BlankPcxNoticeArea(const raster::IndexedFrame& screen) { raster::FillBar(screen, 500, 1, 616, 8, 0); }

}  // namespace kd
