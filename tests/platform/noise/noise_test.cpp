#include "platform/noise/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/random.h"

namespace oak {
namespace {

class NoiseTest : public ::testing::Test {};

TEST_F(NoiseTest, SeedZeroTableIsTheReferencePermutationTwice) {
  const SeededNoise noise(0);
  const auto t = noise.table();
  EXPECT_EQ(noise.seed(), 0);
  std::vector<int> seen(256, 0);
  for (int i = 0; i < 256; ++i) {
    ++seen[t[i]];
    EXPECT_EQ(t[i], t[i + 256]) << "entry " << i;
  }
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; })) << "not a permutation of 0..255";
  EXPECT_EQ((std::array<int, 4>{t[0], t[1], t[2], t[255]}), (std::array<int, 4>{151, 160, 137, 180}));
}

TEST_F(NoiseTest, OtherSeedsKeepTheSecondFillOfTheGenerator) {
  for (int32_t seed : {1, -1, 12345, INT32_MIN}) {
    const SeededNoise noise(seed);
    Random random(seed);
    std::array<uint8_t, 512> expected{};
    random.NextBytes(expected.data(), expected.size());
    random.NextBytes(expected.data(), expected.size());
    const auto t = noise.table();
    EXPECT_TRUE(std::equal(t.begin(), t.end(), expected.begin())) << "seed " << seed;
    EXPECT_EQ(noise.seed(), seed);
  }
}

TEST_F(NoiseTest, SamplesStayInTheUnitInterval) {
  for (int32_t seed : {0, 777}) {
    const SeededNoise noise(seed);
    float lo2 = 1, hi2 = 0, lo3 = 1, hi3 = 0;
    for (float scale : {0.01f, 0.1f, 0.37f, 1.0f}) {
      for (int a = -60; a < 60; ++a) {
        for (int b = -60; b < 60; ++b) {
          const float v2 = SampleNoise2D(noise, a * 7, b * 5 + 50000, scale);
          lo2 = std::min(lo2, v2), hi2 = std::max(hi2, v2);
          for (int c = -6; c < 6; ++c) {
            const float v3 = SampleNoise3D(noise, a * 3 + 40000, b, c * 11, scale);
            lo3 = std::min(lo3, v3), hi3 = std::max(hi3, v3);
          }
        }
      }
    }
    EXPECT_GE(lo2, 0.0f);
    EXPECT_LE(hi2, 1.0f);
    EXPECT_GE(lo3, 0.0f);
    EXPECT_LE(hi3, 1.0f);
    // A broken gradient or scale would squeeze the range; real simplex noise spans most of it.
    EXPECT_LT(lo2, 0.2f);
    EXPECT_GT(hi2, 0.8f);
    EXPECT_LT(lo3, 0.2f);
    EXPECT_GT(hi3, 0.8f);
  }
}

// Walks a straight line in fine integer steps (scale 0.001) and reports the biggest jump
// between neighbouring samples. The noise is smooth, so a jump means two cells disagree
// about a shared corner.
struct Line {
  const char* name;
  int dims;
  std::array<int32_t, 3> from, step;
  int count;
};

float BiggestJump(const SeededNoise& noise, const Line& line) {
  float biggest = 0, previous = 0;
  for (int n = 0; n < line.count; ++n) {
    const int32_t x = line.from[0] + n * line.step[0];
    const int32_t y = line.from[1] + n * line.step[1];
    const int32_t z = line.from[2] + n * line.step[2];
    const float v = line.dims == 2 ? SampleNoise2D(noise, x, y, 0.001f) : SampleNoise3D(noise, x, y, z, 0.001f);
    if (n > 0) biggest = std::max(biggest, std::fabs(v - previous));
    previous = v;
  }
  return biggest;
}

TEST_F(NoiseTest, NoiseIsContinuousWhereTheLatticeIndexWraps) {
  // Skewed coordinate 256 sits at x = 256 / (1 + F2) = 187.4 in 2-D and 256 / (4/3) = 192 in
  // 3-D on the axes; each line crosses from the cell at index 255 into the one at 256 (index 0).
  const Line lines[] = {
      {"2-D along x", 2, {186000, 0, 0}, {1, 0, 0}, 3000},
      {"2-D along y", 2, {0, 186000, 0}, {0, 1, 0}, 3000},
      {"2-D diagonal", 2, {93000, 93000, 0}, {1, 1, 0}, 2000},
      {"3-D along x", 3, {190000, 0, 0}, {1, 0, 0}, 4000},
      {"3-D along y", 3, {0, 190000, 0}, {0, 1, 0}, 4000},
      {"3-D along z", 3, {0, 0, 190000}, {0, 0, 1}, 4000},
      {"3-D diagonal", 3, {95000, 95000, 95000}, {1, 1, 1}, 2000},
      {"3-D negative wrap", 3, {-2000, 0, 0}, {1, 0, 0}, 4000},
  };
  for (int32_t seed : {0, 42, -99}) {
    const SeededNoise noise(seed);
    for (const Line& line : lines) EXPECT_LT(BiggestJump(noise, line), 0.01f) << line.name << ", seed " << seed;
  }
}

// The column form is the fast path terrain uses; it must give the single sample's bits
// everywhere: negative and wrapping lattice indices, ties between the offsets (integer inputs
// at scale 1 and 0.5 put x0, y0 and z0 on equal values), and counts that do not fill the
// last group of lanes, on every path this processor has. Besides whole runs of cells, the
// heights come with gaps (as terrain's narrowed passes leave them, so that a group spans more
// than one lattice step) and in no order at all.

TEST_F(NoiseTest, ColumnSamplesMatchSingleSamplesBitForBit) {
  std::vector<std::vector<int32_t>> heightSets(3);
  for (int y = -300; y <= 300; ++y) heightSets[0].push_back(y);
  heightSets[0].insert(heightSets[0].end(), {255, 256, 0});
  for (int y = -40; y <= 300; y += 1 + (y & 7) % 5) heightSets[1].push_back(y);
  uint32_t state = 1;
  for (int n = 0; n < 200; ++n) {
    state = state * 1664525u + 1013904223u;
    heightSets[2].push_back(int32_t(state >> 20) - 2048);
  }
  const float scales[] = {1.0f, 0.5f, 0.1f, 0.04f, 0.03f, 0.02f, 0.01f, 0.001f};
  // The last ones are far enough out that the float coordinates keep no fraction.
  // clang-format off
  const int32_t columns[][2] = {{0, 0},        {-1, -1},         {5, 5},           {-7, 3},
                                {50017, -5},   {80000, 160},     {190000, -190000}, {-70001, 12},
                                {1 << 26, 33}, {-(1 << 30), 77}, {1073741000, -1073741000}};
  // clang-format on
  for (const std::vector<int32_t>& ys : heightSets) {
    std::vector<float> out(ys.size());
    for (int32_t seed : {0, 12345, -8}) {
      const SeededNoise noise(seed);
      for (float scale : scales) {
        for (const auto& c : columns) {
          for (NoisePath path : kNoisePaths) {
            if (!NoisePathAvailable(path)) continue;
            for (size_t count : {ys.size(), size_t(1), size_t(2), size_t(3), size_t(5), size_t(9), size_t(15)}) {
              SampleNoise3DColumn(noise, c[0], c[1], ys.data(), count, scale, out.data(), path);
              for (size_t n = 0; n < count; ++n) {
                const float single = SampleNoise3D(noise, c[0], ys[n], c[1], scale);
                ASSERT_EQ(std::bit_cast<uint32_t>(out[n]), std::bit_cast<uint32_t>(single))
                    << NoisePathName(path) << " seed " << seed << " (" << c[0] << ", " << ys[n] << ", " << c[1]
                    << ") scale " << scale;
              }
            }
          }
        }
      }
    }
  }
}

// The slice form takes its own z per cell: terrain runs each pass over the cells of sixteen
// columns at one x, so a group of lanes holds the end of one column next to the start of the
// next, or cells of several columns at once where the passes have thinned them out.
TEST_F(NoiseTest, SliceSamplesMatchSingleSamplesBitForBit) {
  struct Slice {
    const char* name;
    std::vector<int32_t> cells;  // z * 256 + y
  };
  std::vector<Slice> slices(3);
  slices[0].name = "sixteen whole columns, every other one downwards";
  for (int32_t z = 0; z < 16; ++z) {
    for (int32_t n = 0; n <= 63 + z; ++n) slices[0].cells.push_back(z * 256 + (z % 2 ? 64 + z - n : 1 + n));
  }
  slices[1].name = "short columns with gaps";
  for (int32_t z = 0; z < 16; ++z) {
    for (int32_t y = 40 + z; y <= 80; y += 1 + (y & z & 7) % 4) slices[1].cells.push_back(z * 256 + y);
  }
  slices[2].name = "random cells";
  uint32_t state = 7;
  for (int n = 0; n < 300; ++n) {
    state = state * 1664525u + 1013904223u;
    slices[2].cells.push_back(int32_t(state >> 16));
  }
  const float scales[] = {1.0f, 0.1f, 0.04f, 0.03f, 0.01f};
  const int32_t xs[] = {0, -1, 50017, -70001, 1 << 26, -(1 << 30)};
  const int32_t zBases[] = {0, -16, 190000, -1073741000};
  for (const Slice& slice : slices) {
    std::vector<float> out(slice.cells.size());
    for (int32_t seed : {0, 12345}) {
      const SeededNoise noise(seed);
      for (float scale : scales) {
        for (int32_t x : xs) {
          for (int32_t z0 : zBases) {
            for (NoisePath path : kNoisePaths) {
              if (!NoisePathAvailable(path)) continue;
              for (size_t count : {slice.cells.size(), size_t(3), size_t(12)}) {
                SampleNoise3DSlice(noise, x, z0, slice.cells.data(), count, scale, out.data(), path);
                for (size_t n = 0; n < count; ++n) {
                  const int32_t y = slice.cells[n] & 255, z = z0 + (slice.cells[n] >> 8);
                  const float single = SampleNoise3D(noise, x, y, z, scale);
                  ASSERT_EQ(std::bit_cast<uint32_t>(out[n]), std::bit_cast<uint32_t>(single))
                      << slice.name << ", " << NoisePathName(path) << " seed " << seed << " (" << x << ", " << y << ", "
                      << z << ") scale " << scale;
                }
              }
            }
          }
        }
      }
    }
  }
}

// Bit patterns of this implementation, pinned so that any change to the arithmetic order,
// the constants, the floor or the table shows. Worlds are reproduced from these values.
// Several points put a skewed coordinate exactly on a negative integer, where a
// truncate-and-subtract floor picks the neighbouring cell and changes the low bits.
struct Pinned {
  int32_t seed;
  int dims;
  int32_t x, y, z;
  float scale;
  uint32_t bits;
};

TEST_F(NoiseTest, PinnedValues) {
  // clang-format off
  const Pinned cases[] = {
      {0, 2, 123, 50456, 0, 0.01f, 0x3eee3d00},
      {12345, 2, -37, 50011, 0, 1.0f, 0x3ebdea09},
      {42, 2, 187, 0, 0, 1.0f, 0x3eb7068c},  // cell 255, its far corners hash index 0
      {0, 2, 0, 0, 0, 1.0f, 0x3f000000},     // lattice vertex: exactly 0.5
      {0, 2, -38, 38, 0, 0.5f, 0x3f000000},  // skewed x exactly -19
      {12345, 3, 50017, 70, -5, 0.1f, 0x3ef47394},
      {12345, 3, 80017, 12, -5, 0.03f, 0x3e5bad22},
      {-99, 3, 30000, 8, 160, 0.04f, 0x3ec3e0e5},
      {0, 3, -1, -1, -1, 1.0f, 0x3f000000},  // lattice vertex
      {0, 3, -20, -20, -5, 0.5f, 0x3ed74bc4},  // skewed x and y exactly -15
      {12345, 3, -20, -19, 0, 0.5f, 0x3f519ce4},
      {12345, 3, -20, -18, -1, 0.5f, 0x3f286e4c},
  };
  // clang-format on
  for (const Pinned& p : cases) {
    const SeededNoise noise(p.seed);
    const float v =
        p.dims == 2 ? SampleNoise2D(noise, p.x, p.y, p.scale) : SampleNoise3D(noise, p.x, p.y, p.z, p.scale);
    EXPECT_EQ(std::bit_cast<uint32_t>(v), p.bits)
        << "seed " << p.seed << " " << p.dims << "-D (" << p.x << ", " << p.y << ", " << p.z << ") scale " << p.scale;
  }
}

}  // namespace
}  // namespace oak
