/*
 * Lays out and draws a status text in the window's border. The text is first reduced to one byte
 * per character, so that lengths count glyphs; then the border below the picture is tried, and
 * after it the left one. The returned area tells the caller which part of the pixel buffer is
 * valid and where it belongs.
 */
#include "platform/border_status.h"

#include <algorithm>
#include <string>

#include "raster/fonts/fonts.h"

namespace kd {

namespace {

constexpr int Glyph = 8, LineHeight = 10, Margin = 4, MaxSideLines = BorderStatusRows / LineHeight;

// The text in the font's code page: ASCII as it is, any other character
// (a UTF-8 sequence) as one '?'.
std::string Printable(std::string_view text) {
  std::string out;
  for (const unsigned char ch : text) {
    // Continuation bytes (0x80 to 0xBF) are dropped, so a two-byte letter leaves a single '?'.
    if (ch < 0x80) out.push_back(ch >= ' ' ? static_cast<char>(ch) : '?');
    else if (ch >= 0xC0) out.push_back('?');
  }
  return out;
}

// Sets only the lit pixels, so the background must be cleared beforehand. The glyph's highest bit
// is its leftmost pixel.
void DrawLine(std::string_view line, int maxChars, int top, uint32_t* pixels) {
  const int count = std::min(static_cast<int>(line.size()), maxChars);
  for (int i = 0; i < count; ++i) {
    const uint8_t* glyph = fonts::Vga8x8[static_cast<unsigned char>(line[i])];
    for (int row = 0; row < Glyph; ++row)
      for (int bit = 0; bit < Glyph; ++bit)
        if (glyph[row] & (0x80 >> bit)) pixels[(top + row) * BorderStatusPitch + i * Glyph + bit] = BorderStatusColour;
  }
}

}  // namespace

BorderArea DrawBorderStatus(std::string_view text, int windowWidth, int windowHeight, int pictureX, int pictureY,
                            int pictureHeight, uint32_t* pixels) {
  const std::string printable = Printable(text);
  BorderArea area;
  const int below = windowHeight - (pictureY + pictureHeight);
  if (below >= Glyph + 2 * Margin) {
    area.X = std::max(pictureX, Margin);
    // Rounded down to whole glyphs, so that no character is cut in half.
    area.Width = std::min(windowWidth - Margin - area.X, BorderStatusPitch) / Glyph * Glyph;
    area.Height = Glyph;
    area.Y = pictureY + pictureHeight + (below - Glyph) / 2;
    if (area.Width <= 0) return {};
    std::fill(pixels, pixels + Glyph * BorderStatusPitch, 0u);
    DrawLine(printable, area.Width / Glyph, 0, pixels);
    return area;
  }
  // A picture starting at x = 160 leaves (160 - 8) / 8 = 19 characters; under 8 the border counts
  // as too narrow.
  const int sideChars = std::min(pictureX - 2 * Margin, BorderStatusPitch) / Glyph;
  if (sideChars < 8) return {};
  std::string_view lines[MaxSideLines];
  int count = 0;
  std::string_view rest = printable;
  while (!rest.empty() && count < MaxSideLines) {
    const size_t cut = rest.find(" - ");
    lines[count++] = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 3);
  }
  area.X = Margin;
  area.Width = sideChars * Glyph;
  // The last line needs no gap under it: three lines take 30 - 2 = 28 rows.
  area.Height = count * LineHeight - (LineHeight - Glyph);
  area.Y = windowHeight - Margin - area.Height;
  if (count == 0 || area.Y < 0) return {};
  for (int row = 0; row < area.Height; ++row) std::fill_n(pixels + row * BorderStatusPitch, area.Width, 0u);
  for (int i = 0; i < count; ++i) DrawLine(lines[i], sideChars, i * LineHeight, pixels);
  return area;
}

}  // namespace kd
