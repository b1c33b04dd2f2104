#pragma once
// The seeded generator worlds are reproduced with: Knuth's subtractive method
// (seed constant 161803398, 55 values, lags 21 and 55). Every step wraps in
// 32 bits, so the same seed gives the same sequence on every machine.

#include <array>
#include <cstddef>
#include <cstdint>

namespace oak {

class Random {
 public:
  explicit Random(int32_t seed);

  // Uniform in [0, 2147483647).
  int32_t Next();
  // Next() / 2147483647 in double precision, times n, truncated: [0, n) for n > 0.
  int32_t Next(int32_t n);
  // a + Next(b - a), with the difference taken in 64 bits so that wide ranges do not overflow.
  int32_t Next(int32_t a, int32_t b);
  // Low 8 bits of one Next() per byte.
  void NextBytes(uint8_t* bytes, size_t count);

 private:
  double Sample();

  std::array<int32_t, 56> seedArray_{};
  int inext_ = 0;
  int inextp_ = 21;
};

// The engine's shared generator, seeded from the clock on first use. The game never
// seeds it; it draws music pauses, dig-clip choices and the menu subtitle.
Random& SharedRandom();

}  // namespace oak
