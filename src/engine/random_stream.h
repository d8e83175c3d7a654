// A seeded stream of uniform numbers for reproducible random discs: PCG32
// (the XSH-RR output of a 64-bit linear congruential state), the same
// sequence on every machine and compiler for the same seed.
#pragma once

#include <cstdint>

namespace kd {

class RandomStream {
 public:
  explicit RandomStream(uint64_t seed, uint64_t sequence = 0x14057B7EF767814Fu) : increment_((sequence << 1) | 1u) {
    NextBits();
    state_ += seed;
    NextBits();
  }

  uint32_t NextBits() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005u + increment_;
    const uint32_t shifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    const uint32_t rotation = static_cast<uint32_t>(old >> 59);
    return (shifted >> rotation) | (shifted << ((32 - rotation) & 31));
  }

  // [0, 1) with 32 random bits: exact in a double, never 1.
  double Next() { return NextBits() * 0x1.0p-32; }
  // Callable as the discs' UniformRandom; pass it by std::ref so that the
  // caller's stream advances.
  double operator()() { return Next(); }

 private:
  uint64_t state_ = 0;
  uint64_t increment_;
};

}  // namespace kd
