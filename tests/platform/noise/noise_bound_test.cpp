// The bound on 3-D noise that terrain relies on to skip samples (noise.h, kNoise3DBound),
// proved by the argument written beside Simplex3 in noise.cpp and checked here in two ways:
// a box subdivision that bounds the real-valued corner sum over all of space, and the values
// actually sampled over the cells of many chunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/noise/noise.h"

namespace oak {
namespace {

// Vertices of the unskewed simplex for the corner order x, then y, then z: lattice offset
// minus n * (1/6, 1/6, 1/6). The other five orders permute the axes, which changes neither
// distances nor the set of gradients, so this one stands for all.
constexpr double kG3 = 1.0 / 6.0;
constexpr double kVertices[4][3] = {
    {0, 0, 0}, {1 - kG3, -kG3, -kG3}, {1 - 2 * kG3, 1 - 2 * kG3, -2 * kG3}, {0.5, 0.5, 0.5}};

struct Box {
  double lo[3], hi[3];
};

// An upper bound, over every point q of the box, of sum_n (0.6 - |q - v_n|^2)_+^4 * T(q - v_n),
// where T(d), the sum of the two largest |d_i|, is the most any gradient (two entries of
// +-1, one 0) can give for g . d in absolute value.
double UpperBound(const Box& box) {
  double sum = 0;
  for (const auto& v : kVertices) {
    double nearest = 0, far[3];
    for (int i = 0; i < 3; ++i) {
      const double a = box.lo[i] - v[i], b = box.hi[i] - v[i];
      const double closest = a > 0 ? a : b < 0 ? -b : 0;
      nearest += closest * closest;
      far[i] = std::max(-a, b) > 0 ? std::max(std::abs(a), std::abs(b)) : 0;
    }
    double f = 0.6 - nearest;
    if (f <= 0) continue;
    f *= f;
    std::sort(far, far + 3);
    sum += f * f * (far[1] + far[2]);
  }
  return sum;
}

// Splits every box whose bound is not yet below limit, until all are; false if that takes
// more boxes than allowed (the limit is too tight to prove).
bool ProveBelow(double limit, const Box& start, size_t maxBoxes) {
  std::vector<Box> open = {start};
  size_t visited = 0;
  while (!open.empty()) {
    const Box box = open.back();
    open.pop_back();
    if (++visited > maxBoxes) return false;
    if (UpperBound(box) < limit) continue;
    for (int child = 0; child < 8; ++child) {
      Box part;
      for (int i = 0; i < 3; ++i) {
        const double mid = (box.lo[i] + box.hi[i]) / 2;
        part.lo[i] = child >> i & 1 ? mid : box.lo[i];
        part.hi[i] = child >> i & 1 ? box.hi[i] : mid;
      }
      open.push_back(part);
    }
  }
  return true;
}

// Every corner sits in [-1/3, 1] on each axis and reaches sqrt(0.6) < 0.78 around itself, so
// nothing outside this box gets a contribution.
constexpr Box kSpace = {{-1.25, -1.25, -1.25}, {2.0, 2.0, 2.0}};

TEST(NoiseBoundTest, CornerSumIsProvedBelowTheBoundWithRoomForRounding) {
  // 32 times the real-valued sum stays below the bound less the rounding allowance of the
  // proof in noise.cpp.
  EXPECT_TRUE(ProveBelow((double(kNoise3DBound) - 5e-4) / 32, kSpace, 20'000'000));
  // The subdivision is sharp enough to matter: a bound of 0.97 cannot be proved, because
  // the sum really exceeds it (at about (0.67, 0.46, -0.135) it reaches 0.9787 / 32).
  EXPECT_FALSE(ProveBelow(0.97 / 32, kSpace, 200'000));
}

TEST(NoiseBoundTest, SamplesOfManyChunksStayInsideTheBound) {
  const float scales[] = {0.1f, 0.04f, 0.03f, 0.02f, 0.01f};
  const int32_t offsets[] = {0, 30000, 40000, 50000, 60000, 70000, 80000};
  std::vector<int32_t> ys(80);
  for (int y = 0; y < 80; ++y) ys[size_t(y)] = y + 1;
  std::vector<float> out(ys.size());
  float lo = 1, hi = 0;
  for (int32_t seed : {0, 12345, -77}) {
    const SeededNoise noise(seed);
    for (int32_t chunk = -4; chunk < 4; ++chunk) {
      for (int column = 0; column < 256; ++column) {
        const int32_t wx = chunk * 16 + column % 16, wz = chunk * 37 * 16 + column / 16;
        for (int32_t offset : offsets) {
          for (float scale : scales) {
            SampleNoise3DColumn(noise, wx + offset, wz, ys.data(), ys.size(), scale, out.data());
            for (float v : out) lo = std::min(lo, v), hi = std::max(hi, v);
          }
        }
      }
    }
  }
  EXPECT_GE(lo, kSample3DMin);
  EXPECT_LE(hi, kSample3DMax);
  // The extremes come close to the bound, so it is not much looser than it needs to be.
  EXPECT_LT(lo, 0.03f);
  EXPECT_GT(hi, 0.97f);
  std::printf("sampled range [%.5f, %.5f], bound [%.5f, %.5f]\n", lo, hi, kSample3DMin, kSample3DMax);
}

}  // namespace
}  // namespace oak
