// The seeded generator against a slow reference written straight from its step-by-step
// definition, in 64-bit arithmetic wrapped to 32 bits after every step.
#include "platform/core/random.h"

#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace oak {
namespace {

constexpr int64_t M = 2147483647;

// Keeps the low 32 bits and reads them as signed, so 2147483648 becomes -2147483648. Working in 64
// bits first avoids the undefined behaviour of a signed 32-bit overflow.
int64_t Wrap32(int64_t v) { return int64_t(int32_t(uint32_t(uint64_t(v)))); }

class ReferenceRandom {
 public:
  explicit ReferenceRandom(int32_t seed) {
    // INT32_MIN has no positive 32-bit counterpart, so it takes M, the same start as seeds
    // 2147483647 and INT32_MIN + 1.
    const int64_t sub = seed == INT32_MIN ? M : (seed < 0 ? -int64_t(seed) : int64_t(seed));
    int64_t mj = Wrap32(161803398 - sub);
    a_[55] = mj;
    int64_t mk = 1;
    for (int i = 1; i <= 54; ++i) {
      // 21 and 55 share no factor, so i = 1..54 fills each of slots 1 to 54 once, in the order 21,
      // 42, 8 and so on. Slot 0 stays unused.
      const int ii = (21 * i) % 55;
      a_[ii] = mk;
      mk = Wrap32(mj - mk);
      if (mk < 0) mk = Wrap32(mk + M);
      mj = a_[ii];
    }
    for (int pass = 0; pass < 4; ++pass) {
      for (int i = 1; i <= 55; ++i) {
        // The partner slot runs 32, 33, ... 55, then 1, 2, ... 31. The update is in place, so from
        // i = 25 on it reads values this pass has already changed; the order of i matters.
        a_[i] = Wrap32(a_[i] - a_[1 + (i + 30) % 55]);
        if (a_[i] < 0) a_[i] = Wrap32(a_[i] + M);
      }
    }
  }

  int64_t Next() {
    inext_ = inext_ + 1 == 56 ? 1 : inext_ + 1;
    inextp_ = inextp_ + 1 == 56 ? 1 : inextp_ + 1;
    int64_t v = Wrap32(a_[inext_] - a_[inextp_]);
    // M itself would make Below return n, so it is lowered by one and draws stay in 0..M-1.
    if (v == M) v = M - 1;
    if (v < 0) v = Wrap32(v + M);
    a_[inext_] = v;
    return v;
  }
  int64_t Below(int64_t n) { return int64_t(double(Next()) / 2147483647.0 * double(n)); }
  // The span is taken in 64 bits: INT32_MIN to INT32_MAX is 4294967295, too wide for int32_t.
  int64_t InRange(int64_t a, int64_t b) { return a + Below(b - a); }

 private:
  std::array<int64_t, 56> a_{};
  int inext_ = 0;
  int inextp_ = 21;
};

constexpr int32_t kSeeds[] = {0, 1, -1, 123456789, 161803398, 2147483647, INT32_MIN, INT32_MIN + 1};

TEST(RandomTest, NextMatchesReferenceForEverySeed) {
  for (int32_t seed : kSeeds) {
    Random fast(seed);
    ReferenceRandom slow(seed);
    for (int i = 0; i < 2000; ++i) {
      const int32_t v = fast.Next();
      ASSERT_EQ(v, slow.Next()) << "seed " << seed << " draw " << i;
      ASSERT_GE(v, 0);
      ASSERT_LT(v, M);
    }
  }
}

TEST(RandomTest, DerivedOperationsMatchReference) {
  // Bounds include 1 (always 0), the game's small ones, and the widest spans where a
  // 32-bit difference or the rounding of the division would show.
  const int32_t belows[] = {1, 2, 7, 256, 512, 1000000, 2147483646, 2147483647};
  const std::pair<int32_t, int32_t> ranges[] = {
      {0, 1}, {-5, 5}, {60, 180}, {-1000, -10}, {INT32_MIN, INT32_MAX}, {INT32_MIN, -1}, {-1, INT32_MAX}};
  for (int32_t seed : kSeeds) {
    Random fast(seed);
    ReferenceRandom slow(seed);
    for (int i = 0; i < 300; ++i) {
      for (int32_t n : belows) {
        const int32_t v = fast.Next(n);
        ASSERT_EQ(v, slow.Below(n)) << "seed " << seed << " below " << n;
        ASSERT_TRUE(v >= 0 && v < n);
      }
      for (auto [a, b] : ranges) {
        const int32_t v = fast.Next(a, b);
        ASSERT_EQ(v, slow.InRange(a, b)) << "seed " << seed << " range " << a << " " << b;
        ASSERT_TRUE(v >= a && v < b);
      }
    }
    std::vector<uint8_t> bytes(777);
    fast.NextBytes(bytes.data(), bytes.size());
    // Each byte costs one whole draw, of which the low 8 bits are kept. Both generators carry on
    // from the draws above, so they must have used up equally many for the bytes to agree.
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], slow.Next() & 0xFF) << "seed " << seed;
  }
}

TEST(RandomTest, PinnedValues) {
  struct Case {
    int32_t seed;
    std::array<int32_t, 3> first;
  };
  const Case cases[] = {
      {0, {1559595546, 1755192844, 1649316166}},
      {1, {534011718, 237820880, 1002897798}},
      {-1, {534011718, 237820880, 1002897798}},           // the absolute value seeds
      {INT32_MIN, {1559595546, 1755192844, 1649316172}},  // close to seed 0, not equal
  };
  for (const Case& c : cases) {
    Random r(c.seed);
    for (int32_t expected : c.first) EXPECT_EQ(r.Next(), expected) << "seed " << c.seed;
  }
  Random r(0);
  EXPECT_EQ(r.Next(10), 7);  // 1559595546 / 2147483647 * 10 = 7.26...
  // Second draw: 1755192844 / 2147483647 * 10 = 8.17..., cut to 8, and -5 + 8 = 3.
  EXPECT_EQ(r.Next(-5, 5), 3);
}

}  // namespace
}  // namespace oak
