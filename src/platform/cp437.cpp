/*
 * Converts text between code page 437 bytes and Unicode, in both directions. Outward, a byte
 * indexes the glyph table and the character found is written as UTF-8; the print-out variant first
 * picks out line ends and form feeds. On the way back, UTF-8 is decoded one character at a time
 * and searched for in a sorted table built from the same glyphs at compile time, so a changed
 * glyph reaches both directions. No call leaves state behind, and malformed input yields '?'
 * instead of an error.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kd {

namespace {

// What each code shows on the PC screen. The control codes 1..31 and 127 are
// shown as their glyphs; 0 is an empty cell.
constexpr char32_t Glyphs[256] = {
    U' ',
    U'\u263A',
    U'\u263B',
    U'\u2665',
    U'\u2666',
    U'\u2663',
    U'\u2660',
    U'\u2022',
    U'\u25D8',
    U'\u25CB',
    U'\u25D9',
    U'\u2642',
    U'\u2640',
    U'\u266A',
    U'\u266B',
    U'\u263C',
    U'\u25BA',
    U'\u25C4',
    U'\u2195',
    U'\u203C',
    U'\u00B6',
    U'\u00A7',
    U'\u25AC',
    U'\u21A8',
    U'\u2191',
    U'\u2193',
    U'\u2192',
    U'\u2190',
    U'\u221F',
    U'\u2194',
    U'\u25B2',
    U'\u25BC',
    U' ',
    U'!',
    U'"',
    U'#',
    U'$',
    U'%',
    U'&',
    U'\'',
    U'(',
    U')',
    U'*',
    U'+',
    U',',
    U'-',
    U'.',
    U'/',
    U'0',
    U'1',
    U'2',
    U'3',
    U'4',
    U'5',
    U'6',
    U'7',
    U'8',
    U'9',
    U':',
    U';',
    U'<',
    U'=',
    U'>',
    U'?',
    U'@',
    U'A',
    U'B',
    U'C',
    U'D',
    U'E',
    U'F',
    U'G',
    U'H',
    U'I',
    U'J',
    U'K',
    U'L',
    U'M',
    U'N',
    U'O',
    U'P',
    U'Q',
    U'R',
    U'S',
    U'T',
    U'U',
    U'V',
    U'W',
    U'X',
    U'Y',
    U'Z',
    U'[',
    U'\\',
    U']',
    U'^',
    U'_',
    U'`',
    U'a',
    U'b',
    U'c',
    U'd',
    U'e',
    U'f',
    U'g',
    U'h',
    U'i',
    U'j',
    U'k',
    U'l',
    U'm',
    U'n',
    U'o',
    U'p',
    U'q',
    U'r',
    U's',
    U't',
    U'u',
    U'v',
    U'w',
    U'x',
    U'y',
    U'z',
    U'{',
    U'|',
    U'}',
    U'~',
    U'\u2302',
    // 0x80: accented letters and currency
    U'\u00C7',
    U'\u00FC',
    U'\u00E9',
    U'\u00E2',
    U'\u00E4',
    U'\u00E0',
    U'\u00E5',
    U'\u00E7',
    U'\u00EA',
    U'\u00EB',
    U'\u00E8',
    U'\u00EF',
    U'\u00EE',
    U'\u00EC',
    U'\u00C4',
    U'\u00C5',
    U'\u00C9',
    U'\u00E6',
    U'\u00C6',
    U'\u00F4',
    U'\u00F6',
    U'\u00F2',
    U'\u00FB',
    U'\u00F9',
    U'\u00FF',
    U'\u00D6',
    U'\u00DC',
    U'\u00A2',
    U'\u00A3',
    U'\u00A5',
    U'\u20A7',
    U'\u0192',
    U'\u00E1',
    U'\u00ED',
    U'\u00F3',
    U'\u00FA',
    U'\u00F1',
    U'\u00D1',
    U'\u00AA',
    U'\u00BA',
    U'\u00BF',
    U'\u2310',
    U'\u00AC',
    U'\u00BD',
    U'\u00BC',
    U'\u00A1',
    U'\u00AB',
    U'\u00BB',
    // 0xB0: shades, box drawing and blocks
    U'\u2591',
    U'\u2592',
    U'\u2593',
    U'\u2502',
    U'\u2524',
    U'\u2561',
    U'\u2562',
    U'\u2556',
    U'\u2555',
    U'\u2563',
    U'\u2551',
    U'\u2557',
    U'\u255D',
    U'\u255C',
    U'\u255B',
    U'\u2510',
    U'\u2514',
    U'\u2534',
    U'\u252C',
    U'\u251C',
    U'\u2500',
    U'\u253C',
    U'\u255E',
    U'\u255F',
    U'\u255A',
    U'\u2554',
    U'\u2569',
    U'\u2566',
    U'\u2560',
    U'\u2550',
    U'\u256C',
    U'\u2567',
    U'\u2568',
    U'\u2564',
    U'\u2565',
    U'\u2559',
    U'\u2558',
    U'\u2552',
    U'\u2553',
    U'\u256B',
    U'\u256A',
    U'\u2518',
    U'\u250C',
    U'\u2588',
    U'\u2584',
    U'\u258C',
    U'\u2590',
    U'\u2580',
    // 0xE0: Greek letters and mathematics
    U'\u03B1',
    U'\u00DF',
    U'\u0393',
    U'\u03C0',
    U'\u03A3',
    U'\u03C3',
    U'\u00B5',
    U'\u03C4',
    U'\u03A6',
    U'\u0398',
    U'\u03A9',
    U'\u03B4',
    U'\u221E',
    U'\u03C6',
    U'\u03B5',
    U'\u2229',
    U'\u2261',
    U'\u00B1',
    U'\u2265',
    U'\u2264',
    U'\u2320',
    U'\u2321',
    U'\u00F7',
    U'\u2248',
    U'\u00B0',
    U'\u2219',
    U'\u00B7',
    U'\u221A',
    U'\u207F',
    U'\u00B2',
    U'\u25A0',
    U'\u00A0',
};

using CodePair = std::pair<char32_t, uint8_t>;

// Unicode to code, sorted for a binary search: every glyph, and the control
// characters themselves (a tab or a line end in a text keeps its code).
constexpr auto ReverseTable = [] {
  // The size has to match the entries added below: 255 glyphs, 32 control codes and one for 0x7F,
  // 288 in all. One entry too many would be a write past the array, which constant evaluation
  // refuses at build time.
  std::array<CodePair, 255 + 32 + 1> table{};
  int n = 0;
  // Code 0 is left out because its glyph is a blank too. With it in the table, the search for a
  // space would find 0 before 32.
  for (int code = 1; code < 256; ++code) table[n++] = {Glyphs[code], static_cast<uint8_t>(code)};
  // Codes 1 to 31 thus have two entries: 10 is reached from U+25D9 and from a real line feed.
  for (int code = 0; code < 32; ++code) table[n++] = {static_cast<char32_t>(code), static_cast<uint8_t>(code)};
  table[n++] = {U'\x7F', 0x7F};
  // Pairs sort by character first, which the binary search in UnicodeToCp437 depends on.
  std::sort(table.begin(), table.end());
  return table;
}();

// Writes one to three bytes by the size of the value. Code 0xDB shows U+2588, which becomes E2 96
// 88.
void AppendUtf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    // Two bytes hold 11 bits: U+00E9 gives C3 A9.
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    // Every glyph of the table lies in the basic plane.
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Decodes one UTF-8 character at text[i], advancing i. Overlong forms,
// surrogates, values beyond U+10FFFF and broken sequences give -1; i then
// skips the lead byte and the continuation bytes that belonged to it.
int32_t DecodeUtf8(std::string_view text, size_t& i) {
  // The caller must ensure i < text.size(). At least this byte is consumed even on failure, so a
  // loop over the text ends.
  const auto lead = static_cast<uint8_t>(text[i++]);
  if (lead < 0x80) return lead;
  int extra;
  char32_t code, minimum;
  // C0 and C1 are excluded because they could only begin overlong forms; stray continuation bytes
  // 80 to BF also end in the -1 branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, code = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, code = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, code = lead & 0x07, minimum = 0x10000;
  } else {
    return -1;
  }
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is not consumed and is decoded next as a lead byte: E2 41
    // gives -1, then 'A'.
    if (i >= text.size() || (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) return -1;
    code = (code << 6) | (static_cast<uint8_t>(text[i++]) & 0x3F);
  }
  // Checked only after the whole sequence is read, so a well-formed but forbidden one fails once:
  // E0 80 AF decodes to 0x2F, below the minimum 0x800, and costs one '?', not three.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  return static_cast<int32_t>(code);
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t ch) { return Glyphs[ch]; }

int UnicodeToCp437(char32_t ch) {
  // Code 0 is the smallest second member, so the search stops at the first entry for ch, or at the
  // next larger character if ch has none. The equality test below tells the two apart.
  const auto found = std::lower_bound(ReverseTable.begin(), ReverseTable.end(), CodePair{ch, 0});
  return found != ReverseTable.end() && found->first == ch ? found->second : -1;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The cast matters where char is signed: a byte from 0x80 up would otherwise become a negative
  // index.
  for (char c : text) AppendUtf8(Glyphs[static_cast<uint8_t>(c)], out);
  return out;
}

// Controls are tested before the glyph table, which would turn a carriage return into U+266A.
// Other control codes, a tab included, do come out as glyphs.
std::string PrintOutToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    // The CR of a CR LF pair is dropped and its LF writes the line end, while a lone CR ends a
    // line itself: "A\r\nB\rC" becomes "A\nB\nC".
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\r' || c == '\n') out.push_back('\n');
    else if (c == '\f') out.push_back('\f');
    else AppendUtf8(Glyphs[c], out);
  }
  return out;
}

// Writes one byte per decoded character or failed sequence, so the result is never longer than the
// input. Code 0 does not survive a round trip: it goes out as a space and returns as 32.
std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const int32_t code = DecodeUtf8(text, i);
    // A decoding failure must be caught before the cast, which would turn -1 into a huge character
    // value.
    const int mapped = code < 0 ? -1 : UnicodeToCp437(static_cast<char32_t>(code));
    out.push_back(mapped < 0 ? '?' : static_cast<char>(mapped));
  }
  return out;
}

}  // namespace kd
