// Typed text: what the number entries make of any text the line editor can
// hold. A text that converts gives a finite real, or a whole number within
// 16 bits; mapping any character never leaves the 256 codes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/dialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The editor holds at most 255 characters; the entries at most 10.
  const std::string text(reinterpret_cast<const char*>(data), size > 255 ? 255 : size);
  float real = 0;
  if (kd::ParseReal(text, real) && !std::isfinite(real)) std::abort();
  int16_t whole = 0;
  (void)kd::ParseInteger(text, whole);
  for (unsigned char c : text) {
    const uint8_t mapped = kd::MapEntryChar(c);
    if (kd::NumberChars()[mapped] && !(mapped == '-' || mapped == '.' || (mapped >= '0' && mapped <= '9')))
      std::abort();
  }
  return 0;
}
