// Code page 437, the character set inside the program, and Unicode, the
// character set of scripts, dumps and standard output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kd {

char32_t Cp437ToUnicode(uint8_t ch);  // box drawing as box drawing; 0 as a blank
int UnicodeToCp437(char32_t ch);      // -1 when code page 437 has no such character
std::string Cp437ToUtf8(std::string_view text);
// A print-out for a text printer of today: the printer's controls stay
// controls (CR LF and LF end a line, FF a page), the rest become glyphs.
std::string PrintOutToUtf8(std::string_view text);
std::string Utf8ToCp437(std::string_view text);  // characters without a code become '?'

}  // namespace kd
