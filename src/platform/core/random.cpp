#include "platform/core/random.h"

#include <chrono>

namespace oak {
namespace {

constexpr int32_t kMBig = 2147483647;
constexpr int32_t kMSeed = 161803398;

// Wrapping 32-bit arithmetic without signed-overflow undefined behaviour.
int32_t WrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

}  // namespace

Random::Random(int32_t seed) {
  // The most negative seed has no 32-bit absolute value; it stands for the largest one.
  const int32_t subtraction = seed == INT32_MIN ? kMBig : (seed < 0 ? -seed : seed);
  int32_t mj = WrapSub(kMSeed, subtraction);
  seedArray_[55] = mj;
  int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    const int ii = (21 * i) % 55;
    seedArray_[ii] = mk;
    mk = WrapSub(mj, mk);
    if (mk < 0) mk = WrapAdd(mk, kMBig);
    mj = seedArray_[ii];
  }
  for (int pass = 1; pass < 5; ++pass) {
    for (int i = 1; i < 56; ++i) {
      seedArray_[i] = WrapSub(seedArray_[i], seedArray_[1 + (i + 30) % 55]);
      if (seedArray_[i] < 0) seedArray_[i] = WrapAdd(seedArray_[i], kMBig);
    }
  }
  inext_ = 0;
  inextp_ = 21;
}

int32_t Random::Next() {
  if (++inext_ >= 56) inext_ = 1;
  if (++inextp_ >= 56) inextp_ = 1;
  int32_t value = WrapSub(seedArray_[inext_], seedArray_[inextp_]);
  if (value == kMBig) --value;
  if (value < 0) value = WrapAdd(value, kMBig);
  seedArray_[inext_] = value;
  return value;
}

// A true division, not a multiplication by the reciprocal: the two differ in the last
// bit for some values, which changes Next(2147483647).
double Random::Sample() { return Next() / double(kMBig); }

int32_t Random::Next(int32_t n) { return int32_t(Sample() * n); }

int32_t Random::Next(int32_t a, int32_t b) {
  const int64_t range = int64_t(b) - a;
  return int32_t(a + int64_t(Sample() * double(range)));
}

void Random::NextBytes(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t(Next() & 0xFF);
}

Random& SharedRandom() {
  static Random shared(int32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
  return shared;
}

}  // namespace oak
