// Code page 437 and Unicode: the table both ways and the UTF-8 conversions.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace kd {
namespace {

TEST(Cp437, EveryCodeComesBackFromItsGlyph) {
  for (int code = 1; code < 256; ++code) {
    const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_EQ(UnicodeToCp437(glyph), code) << "code " << code << " glyph U+" << std::hex << uint32_t(glyph);
    const std::string utf8 = Cp437ToUtf8(std::string(1, static_cast<char>(code)));
    EXPECT_EQ(Utf8ToCp437(utf8), std::string(1, static_cast<char>(code))) << "code " << code;
  }
}

TEST(Cp437, GlyphsOfTheTable) {
  struct Row {
    uint8_t Code;
    const char* Utf8;
  };
  const Row rows[] = {
      {0x00, " "}, {0x01, "☺"}, {0x0A, "◙"}, {0x1F, "▼"},      {0x41, "A"}, {0x7F, "⌂"}, {0x80, "Ç"},
      {0x9E, "₧"}, {0xA9, "⌐"}, {0xB0, "░"}, {0xB3, "│"},      {0xBA, "║"}, {0xC9, "╔"}, {0xCD, "═"},
      {0xD8, "╪"}, {0xDB, "█"}, {0xE1, "ß"}, {0xE3, "π"},      {0xEC, "∞"}, {0xEF, "∩"}, {0xF0, "≡"},
      {0xF9, "∙"}, {0xFA, "·"}, {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(row.Code))), row.Utf8) << "code " << int(row.Code);
}

TEST(Cp437, Utf8ToCp437) {
  struct Row {
    std::string Utf8, Expected;
  };
  const Row rows[] = {
      {"╔═╗ Größe",
       "\xC9\xCD\xBB Gr\x94\xE1"
       "e"},
      {"a\tb\r\n", "a\tb\r\n"},  // control characters keep their codes
      {"€", "?"},                // no code in the page
      {"😀", "?"},                // beyond the basic plane
      {"\xFF", "?"},             // not a lead byte
      {"a\xE2\x95"
       "b",
       "a?b"},                    // cut short
      {"\xC0\xAF", "??"},         // overlong '/'
      {"\xED\xA0\x80", "?"},      // a surrogate
      {"\xF4\x90\x80\x80", "?"},  // beyond U+10FFFF
      {"\xE2\x95", "?"},          // cut short at the end
      {std::string("\0x", 2), std::string("\0x", 2)},
  };
  for (const Row& row : rows) EXPECT_EQ(Utf8ToCp437(row.Utf8), row.Expected) << "input '" << row.Utf8 << "'";
}

TEST(Cp437, LineEndsAndCellZeroInCp437ToUtf8) {
  // A cell holding 0 shows as a blank; 10 and 13 are glyphs on the screen.
  EXPECT_EQ(Cp437ToUtf8(std::string("\0\x0A\x0D", 3)), " ◙♪");
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);
}

TEST(Cp437, PrintOutsKeepTheirLineAndPageEnds) {
  const struct {
    std::string Bytes, Utf8;
  } rows[] = {
      {"\xC9\xCD\r\nA\r\n", "╔═\nA\n"},
      {"one\ntwo\rthree\f", "one\ntwo\nthree\f"},
      {"\r", "\n"},
      {std::string("\0\x01", 2), " ☺"},
  };
  for (const auto& row : rows) EXPECT_EQ(PrintOutToUtf8(row.Bytes), row.Utf8) << row.Bytes;
}

}  // namespace
}  // namespace kd
