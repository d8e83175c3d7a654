/*
 * Turns the display state into 32-bit pixels, either text cells drawn from an 8x16 font or a
 * 640x480 picture of colour numbers looked up in a palette. RenderDisplay picks between the two
 * and redraws the whole picture, while RenderTouchedRows converts just the graphics blocks marked
 * since its last run, so its caller must pass the same output buffer with the earlier picture
 * still in it. Those marks live in the display state and are cleared as they are used. Colour
 * conversion goes through the widest vector code the processor supports, each width leaving its
 * remainder to the next narrower one.
 */
#include "platform/render.h"

#include <algorithm>
#include <bit>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "raster/fonts/fonts.h"
#include "raster/frame.h"
#include "raster/palette.h"

namespace kd {

namespace {

constexpr int CellWidth = 8, CellHeight = 16;

// One cell with its glyph; the rows from..to (inclusive) are painted solid
// in the foreground colour (the cursor), none when from > to.
void RenderCell(uint8_t ch, uint8_t attribute, bool blinkOn, int column, int row, int solidFrom, int solidTo,
                uint32_t* out) {
  // Just three bits select the background, because bit 7 is the blink flag: attribute 0x9E gives
  // background 1, foreground 14 and a blinking character.
  const uint32_t background = raster::VgaPaletteRgb[(attribute >> 4) & 7];
  const uint32_t foreground = raster::VgaPaletteRgb[attribute & 15];
  const bool glyphHidden = (attribute & 0x80) != 0 && !blinkOn;
  const uint8_t* glyph = fonts::Vga8x16[ch];
  // Rows of cells are 16 lines of 640 pixels apart, so row 2, column 3 starts at 2 * 16 * 640 + 3
  // * 8 = 20504.
  uint32_t* cellTop = out + row * CellHeight * TextPixelWidth + column * CellWidth;
  for (int y = 0; y < CellHeight; ++y) {
    // The solid range is tested first, so the cursor stays visible over a character that is hidden
    // by blinking. Bit 7 of a glyph byte is the leftmost pixel.
    const uint8_t bits = (y >= solidFrom && y <= solidTo) ? 0xFF : glyphHidden ? 0 : glyph[y];
    uint32_t* line = cellTop + y * TextPixelWidth;
    for (int x = 0; x < CellWidth; ++x) line[x] = (bits & (0x80 >> x)) ? foreground : background;
  }
}

// Guards the cursor and pointer positions, which would otherwise index outside the text memory and
// the output.
bool InsideText(int column, int row) { return column >= 0 && column < 80 && row >= 0 && row < 25; }

// Paints in layers: all cells, then the cursor's cell again with its solid rows, then the
// pointer's cell. A pointer on the cursor's cell therefore replaces the cursor.
int RenderText(const vga::DisplayState& display, bool blinkOn, uint32_t* out) {
  for (int row = 0; row < 25; ++row)
    for (int column = 0; column < 80; ++column) {
      const uint8_t* cell = &display.Text[(row * 80 + column) * 2];
      // The range 1..0 is empty, so no row is painted solid.
      RenderCell(cell[0], cell[1], blinkOn, column, row, 1, 0, out);
    }

  const int cursorColumn = display.CursorColumn, cursorRow = display.CursorRow;
  // Bit 5 of CursorStart hides the cursor; the low five bits hold its first row.
  if ((display.CursorStart & 0x20) == 0 && blinkOn && InsideText(cursorColumn, cursorRow)) {
    const uint8_t* cell = &display.Text[(cursorRow * 80 + cursorColumn) * 2];
    const int from = display.CursorStart & 0x1F;
    // The end can be as high as 31 and is held to the cell's last row, 15. A start beyond the end
    // leaves the range empty and draws no cursor.
    const int to = std::min(display.CursorEnd & 0x1F, CellHeight - 1);
    RenderCell(cell[0], cell[1], blinkOn, cursorColumn, cursorRow, from, to, out);
  }

  if (display.PointerVisible && InsideText(display.PointerColumn, display.PointerRow)) {
    const uint8_t* cell = &display.Text[(display.PointerRow * 80 + display.PointerColumn) * 2];
    // XOR with 0x77 inverts the three colour bits of both halves but keeps the bright bit and the
    // blink bit: 0x07 becomes 0x70.
    RenderCell(cell[0], cell[1] ^ 0x77, blinkOn, display.PointerColumn, display.PointerRow, 1, 0, out);
  }
  return TextPixelHeight;
}

}  // namespace

namespace {

void ConvertPlain(const uint8_t* pixels, int count, const uint32_t* palette, uint32_t* out) {
  for (int i = 0; i < count; ++i) out[i] = palette[pixels[i] & 15];
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen pixels at a time: the palette split into its blue, green and red
// bytes, each looked up with a byte shuffle, and the bytes interleaved again
// into 0x00RRGGBB words.
__attribute__((target("ssse3"))) void ConvertShuffled(const uint8_t* pixels, int count, const uint32_t* palette,
                                                      uint32_t* out) {
  alignas(16) uint8_t blue[16], green[16], red[16];
  for (int i = 0; i < 16; ++i) {
    blue[i] = static_cast<uint8_t>(palette[i]);
    green[i] = static_cast<uint8_t>(palette[i] >> 8);
    red[i] = static_cast<uint8_t>(palette[i] >> 16);
  }
  const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(blue));
  const __m128i g = _mm_load_si128(reinterpret_cast<const __m128i*>(green));
  const __m128i r = _mm_load_si128(reinterpret_cast<const __m128i*>(red));
  const __m128i low = _mm_set1_epi8(15), zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    // The mask keeps indexes within the 16 entries; a byte with bit 7 set would make the shuffle
    // return 0 instead of a colour.
    const __m128i index = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i)), low);
    const __m128i pb = _mm_shuffle_epi8(b, index), pg = _mm_shuffle_epi8(g, index), pr = _mm_shuffle_epi8(r, index);
    const __m128i bgLow = _mm_unpacklo_epi8(pb, pg), bgHigh = _mm_unpackhi_epi8(pb, pg);
    const __m128i rLow = _mm_unpacklo_epi8(pr, zero), rHigh = _mm_unpackhi_epi8(pr, zero);
    __m128i* to = reinterpret_cast<__m128i*>(out + i);
    // Pairing blue-green with red-zero gives the bytes B, G, R, 0 in memory, which a little-endian
    // word reads as 0x00RRGGBB.
    _mm_storeu_si128(to, _mm_unpacklo_epi16(bgLow, rLow));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(bgLow, rLow));
    _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(bgHigh, rHigh));
    _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(bgHigh, rHigh));
  }
  // The last 0 to 15 pixels go one by one, so nothing is read or written past count.
  ConvertPlain(pixels + i, count - i, palette, out + i);
}

// The same 32 pixels at a time. The byte shuffles and unpacks work within
// each 16-byte half, so the halves' words come out interleaved and are put
// in order by four cross-half permutes.
struct WidePalette {
  __m256i Blue, Green, Red;
};

// Each 16-byte table is repeated in both halves, since the wide byte shuffle can only look up
// within its own half.
__attribute__((target("avx2"))) WidePalette SplitPaletteWide(const uint32_t* palette) {
  alignas(16) uint8_t blue[16], green[16], red[16];
  for (int i = 0; i < 16; ++i) {
    blue[i] = static_cast<uint8_t>(palette[i]);
    green[i] = static_cast<uint8_t>(palette[i] >> 8);
    red[i] = static_cast<uint8_t>(palette[i] >> 16);
  }
  return {_mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(blue))),
          _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(green))),
          _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(red)))};
}

__attribute__((target("avx2"))) inline void Convert32Wide(const WidePalette& p, const uint8_t* pixels, uint32_t* out) {
  const __m256i index =
      _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels)), _mm256_set1_epi8(15));
  const __m256i pb = _mm256_shuffle_epi8(p.Blue, index), pg = _mm256_shuffle_epi8(p.Green, index);
  const __m256i pr = _mm256_shuffle_epi8(p.Red, index), zero = _mm256_setzero_si256();
  const __m256i bgLow = _mm256_unpacklo_epi8(pb, pg), bgHigh = _mm256_unpackhi_epi8(pb, pg);
  const __m256i rLow = _mm256_unpacklo_epi8(pr, zero), rHigh = _mm256_unpackhi_epi8(pr, zero);
  // Pixels 0-3 | 16-19, 4-7 | 20-23, 8-11 | 24-27, 12-15 | 28-31.
  const __m256i q0 = _mm256_unpacklo_epi16(bgLow, rLow), q1 = _mm256_unpackhi_epi16(bgLow, rLow);
  const __m256i q2 = _mm256_unpacklo_epi16(bgHigh, rHigh), q3 = _mm256_unpackhi_epi16(bgHigh, rHigh);
  __m256i* to = reinterpret_cast<__m256i*>(out);
  // 0x20 joins the low halves of its two inputs and 0x31 the high ones: q0 and q1 give pixels 0-7
  // here and 16-23 in the third store.
  _mm256_storeu_si256(to, _mm256_permute2x128_si256(q0, q1, 0x20));
  _mm256_storeu_si256(to + 1, _mm256_permute2x128_si256(q2, q3, 0x20));
  _mm256_storeu_si256(to + 2, _mm256_permute2x128_si256(q0, q1, 0x31));
  _mm256_storeu_si256(to + 3, _mm256_permute2x128_si256(q2, q3, 0x31));
}

__attribute__((target("avx2"))) void ConvertShuffledWide(const uint8_t* pixels, int count, const uint32_t* palette,
                                                         uint32_t* out) {
  const WidePalette p = SplitPaletteWide(palette);
  int i = 0;
  for (; i + 32 <= count; i += 32) Convert32Wide(p, pixels + i, out + i);
  // With 60 pixels, 32 are done wide, 16 by the narrower shuffle and 12 by the plain loop.
  ConvertShuffled(pixels + i, count - i, palette, out + i);
}

// The touched blocks, each one 32-pixel step of the wide conversion, with
// the palette split once; the marks found and cleared 32 at a time, and the
// rows of the touched blocks noted in touchedRows.
__attribute__((target("avx2"))) void ConvertTouchedBlocksWide(const uint8_t* pixels, uint8_t* marks, int blocks,
                                                              int rowBlocks, const uint32_t* palette, uint32_t* out,
                                                              bool* touchedRows) {
  static_assert((1 << raster::TouchedBlockShift) == 32);
  const WidePalette p = SplitPaletteWide(palette);
  const __m256i zero = _mm256_setzero_si256();
  for (int first = 0; first < blocks; first += 32) {
    __m256i* const word = reinterpret_cast<__m256i*>(marks + first);
    // The comparison flags zero marks, so the inverted mask has one bit for each touched block.
    uint32_t left = ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(word), zero)));
    if (left == 0) continue;
    _mm256_storeu_si256(word, zero);
    // Each step drops the lowest set bit: 0b10100 visits blocks 2 and 4 of this group.
    for (; left != 0; left &= left - 1) {
      const int block = first + std::countr_zero(left);
      touchedRows[block / rowBlocks] = true;
      // Block numbers run on across rows. With 20 blocks to a row, block 45 lies in row 2 and
      // starts at pixel 1440, column 160.
      const size_t at = static_cast<size_t>(block) * 32;
      Convert32Wide(p, pixels + at, out + at);
    }
  }
}
#endif

}  // namespace

void ConvertIndexedPixels(const uint8_t* pixels, int count, const uint32_t palette[16], uint32_t* out) {
#if defined(__x86_64__) || defined(__i386__)
  // The palette's top bytes are 0 (0x00RRGGBB), which the shuffle relies on.
  if (__builtin_cpu_supports("avx2")) return ConvertShuffledWide(pixels, count, palette, out);
  if (__builtin_cpu_supports("ssse3")) return ConvertShuffled(pixels, count, palette, out);
#endif
  ConvertPlain(pixels, count, palette, out);
}

void RenderGraphics(const vga::DisplayState& display, uint32_t* out) {
  ConvertIndexedPixels(display.Pixels, 640 * 480, display.PaletteRgb, out);
}

int RenderTouchedRows(vga::DisplayState& display, uint32_t* out, std::span<RowBand> bands) {
  constexpr int BlockPixels = 1 << raster::TouchedBlockShift, Width = 640, Lines = 480;
  constexpr int RowBlocks = Width / BlockPixels, Blocks = RowBlocks * Lines;
  // The 9600 marks divide evenly by 32, so the wide scan never loads or clears bytes beyond them.
  static_assert(Width % BlockPixels == 0 && Blocks % 32 == 0);
  uint8_t* const marks = display.TouchedBlocks;
  bool touchedRows[Lines] = {};
#if defined(__x86_64__) || defined(__i386__)
  const bool wide = __builtin_cpu_supports("avx2");
  if (wide) ConvertTouchedBlocksWide(display.Pixels, marks, Blocks, RowBlocks, display.PaletteRgb, out, touchedRows);
#else
  constexpr bool wide = false;
#endif
  // Otherwise each run of touched blocks is converted at once.
  for (int y = 0; !wide && y < Lines; ++y) {
    uint8_t* const rowMarks = marks + y * RowBlocks;
    for (int b = 0; b < RowBlocks; ++b) {
      if (rowMarks[b] == 0) continue;
      int end = b + 1;
      while (end < RowBlocks && rowMarks[end] != 0) ++end;
      const size_t from = static_cast<size_t>(y * Width + b * BlockPixels);
      ConvertIndexedPixels(display.Pixels + from, (end - b) * BlockPixels, display.PaletteRgb, out + from);
      touchedRows[y] = true;
      // The block at end is untouched or past the row, so the loop's own increment may skip it.
      b = end;
    }
    std::fill(rowMarks, rowMarks + RowBlocks, uint8_t{0});
  }
  int count = 0;
  // Rows are handed over from top to bottom, with the running band count passed back in each time.
  for (int y = 0; y < Lines; ++y)
    if (touchedRows[y]) count = AddChangedRow(y, bands, count);
  return count;
}

// Needed before RenderTouchedRows whenever the output buffer does not hold the previous picture in
// the current palette, as unmarked blocks are left as they are.
void MarkAllTouched(vga::DisplayState& display) {
  std::fill(std::begin(display.TouchedBlocks), std::end(display.TouchedBlocks), uint8_t{1});
}

// The buffer needs room for 640x480 if either screen may be shown; the text screen fills the first
// 400 lines.
int RenderDisplay(const vga::DisplayState& display, bool blinkOn, uint32_t* out) {
  if (display.GraphicsShown) {
    RenderGraphics(display, out);
    return 480;
  }
  return RenderText(display, blinkOn, out);
}

bool SomethingBlinks(const vga::DisplayState& display) {
  if (display.GraphicsShown) return false;
  if ((display.CursorStart & 0x20) == 0) return true;
  // The attribute is the second byte of each cell's pair.
  for (int cell = 0; cell < 80 * 25; ++cell)
    if (display.Text[cell * 2 + 1] & 0x80) return true;
  return false;
}

}  // namespace kd
