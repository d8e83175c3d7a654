// The scramble of the texts that the program keeps unreadable in its image
// (the notice of the frame and the texts of the notice screen): each byte is
// XORed with a key that rolls on from byte to byte. Scramble is constexpr, so
// a text written as Scramble("...") is stored scrambled; Unscramble turns it
// back just before it is shown.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kd {

constexpr uint8_t ScrambleKey(std::size_t index) { return static_cast<uint8_t>(0x5A + 73 * index); }

// The scrambled bytes of a string literal, without its terminating zero.
template <std::size_t N>
constexpr std::array<uint8_t, N - 1> Scramble(const char (&text)[N]) {
  std::array<uint8_t, N - 1> bytes{};
  for (std::size_t i = 0; i + 1 < N; ++i) {
    bytes[i] = static_cast<uint8_t>(static_cast<uint8_t>(text[i]) ^ ScrambleKey(i));
  }
  return bytes;
}

// The text of scrambled bytes.
inline std::string Unscramble(const uint8_t* scrambled, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    text += static_cast<char>(scrambled[i] ^ ScrambleKey(static_cast<std::size_t>(i)));
  }
  return text;
}

}  // namespace kd
