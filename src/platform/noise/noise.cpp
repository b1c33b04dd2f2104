#include "platform/noise/noise.h"

#include <array>
#include <cstring>

#include "platform/core/random.h"

// Every step below is a single float operation written in the order it must be evaluated;
// the build disables contraction, so no multiply-add fuses two of them and the results are
// the same bit patterns on every machine. Do not reassociate or "simplify" the sums.

namespace oak {
namespace {

constexpr std::array<uint8_t, 256> kReferencePermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// Skew and unskew factors. F2 and G2 are the float values of (sqrt(3) - 1) / 2 and
// (3 - sqrt(3)) / 6 worked out from sqrtf(3); the products are folded in float too.
constexpr float kF2 = 0.366025403f;
constexpr float kG2 = 0.211324865f;
constexpr float kTwoG2 = 2.0f * kG2;
constexpr float kF3 = 1.0f / 3.0f;
constexpr float kG3 = 1.0f / 6.0f;
constexpr float kTwoG3 = 2.0f * kG3;
constexpr float kThreeG3 = 3.0f * kG3;

struct SeededTable {
  std::array<uint8_t, 512> t;
  int32_t seed;
};

SeededTable MakeTable(int32_t seed) {
  SeededTable table{};
  table.seed = seed;
  if (seed == 0) {
    std::memcpy(table.t.data(), kReferencePermutation.data(), 256);
    std::memcpy(table.t.data() + 256, kReferencePermutation.data(), 256);
    return table;
  }
  Random random(seed);
  // The first fill is drawn and thrown away: worlds of a non-zero seed were made with the
  // table of the second fill, draws 513 to 1024.
  random.NextBytes(table.t.data(), table.t.size());
  random.NextBytes(table.t.data(), table.t.size());
  return table;
}

// Process-wide by contract: the world sets the seed once and every sample reads it.
SeededTable g_table = MakeTable(0);

// Exact floor for the skewed coordinates (a plain cast rounds toward zero).
inline int FloorToInt(float v) {
  const int i = int(v);
  return float(i) > v ? i - 1 : i;
}

inline float Grad2(int hash, float x, float y) {
  const int h = hash & 7;
  const float u = h < 4 ? x : y;
  const float v = h < 4 ? y : x;
  return ((h & 1) ? -u : u) + ((h & 2) ? -2.0f * v : 2.0f * v);
}

inline float Grad3(int hash, float x, float y, float z) {
  const int h = hash & 15;
  const float u = h < 8 ? x : y;
  const float v = h < 4 ? y : (h == 12 || h == 14) ? x : z;
  return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

inline float Corner2(const uint8_t* t, int i, int j, float x, float y) {
  float c = 0.5f - x * x - y * y;
  if (c < 0.0f) return 0.0f;
  c *= c;
  return c * c * Grad2(t[i + t[j]], x, y);
}

inline float Corner3(const uint8_t* t, int i, int j, int k, float x, float y, float z) {
  float c = 0.6f - x * x - y * y - z * z;
  if (c < 0.0f) return 0.0f;
  c *= c;
  return c * c * Grad3(t[i + t[j + t[k]]], x, y, z);
}

float Simplex2(const uint8_t* t, float x, float y) {
  const float s = (x + y) * kF2;
  const int i = FloorToInt(x + s);
  const int j = FloorToInt(y + s);
  const float u = float(i + j) * kG2;
  const float x0 = x - (float(i) - u);
  const float y0 = y - (float(j) - u);
  const int i1 = x0 > y0 ? 1 : 0;
  const int j1 = 1 - i1;
  const float x1 = x0 - float(i1) + kG2;
  const float y1 = y0 - float(j1) + kG2;
  const float x2 = x0 - 1.0f + kTwoG2;
  const float y2 = y0 - 1.0f + kTwoG2;
  // Each corner reduces its own lattice index, so the lattice wraps every 256 cells for any table.
  const int ii = i & 255, jj = j & 255;
  const int ii1 = (i + i1) & 255, jj1 = (j + j1) & 255;
  const int ii2 = (i + 1) & 255, jj2 = (j + 1) & 255;
  const float n0 = Corner2(t, ii, jj, x0, y0);
  const float n1 = Corner2(t, ii1, jj1, x1, y1);
  const float n2 = Corner2(t, ii2, jj2, x2, y2);
  return 40.0f * (n0 + n1 + n2);
}

// Offsets of the second and third simplex corners, by the order of x0, y0, z0.
struct CornerOrder {
  int i1, j1, k1, i2, j2, k2;
};

inline CornerOrder OrderCorners(float x0, float y0, float z0) {
  if (x0 >= y0) {
    if (y0 >= z0) return {1, 0, 0, 1, 1, 0};
    if (x0 >= z0) return {1, 0, 0, 1, 0, 1};
    return {0, 0, 1, 1, 0, 1};
  }
  if (y0 < z0) return {0, 0, 1, 0, 1, 1};
  if (x0 < z0) return {0, 1, 0, 0, 1, 1};
  return {0, 1, 0, 1, 1, 0};
}

float Simplex3(const uint8_t* t, float x, float y, float z) {
  const float s = (x + y + z) * kF3;
  const int i = FloorToInt(x + s);
  const int j = FloorToInt(y + s);
  const int k = FloorToInt(z + s);
  const float u = float(i + j + k) * kG3;
  const float x0 = x - (float(i) - u);
  const float y0 = y - (float(j) - u);
  const float z0 = z - (float(k) - u);
  const CornerOrder o = OrderCorners(x0, y0, z0);
  const float x1 = x0 - float(o.i1) + kG3;
  const float y1 = y0 - float(o.j1) + kG3;
  const float z1 = z0 - float(o.k1) + kG3;
  const float x2 = x0 - float(o.i2) + kTwoG3;
  const float y2 = y0 - float(o.j2) + kTwoG3;
  const float z2 = z0 - float(o.k2) + kTwoG3;
  const float x3 = x0 - 1.0f + kThreeG3;
  const float y3 = y0 - 1.0f + kThreeG3;
  const float z3 = z0 - 1.0f + kThreeG3;
  const float n0 = Corner3(t, i & 255, j & 255, k & 255, x0, y0, z0);
  const float n1 = Corner3(t, (i + o.i1) & 255, (j + o.j1) & 255, (k + o.k1) & 255, x1, y1, z1);
  const float n2 = Corner3(t, (i + o.i2) & 255, (j + o.j2) & 255, (k + o.k2) & 255, x2, y2, z2);
  const float n3 = Corner3(t, (i + 1) & 255, (j + 1) & 255, (k + 1) & 255, x3, y3, z3);
  return 32.0f * (n0 + n1 + n2 + n3);
}

}  // namespace

void SetNoiseSeed(int32_t seed) { g_table = MakeTable(seed); }

int32_t NoiseSeed() { return g_table.seed; }

std::span<const uint8_t, 512> NoiseTable() { return std::span<const uint8_t, 512>(g_table.t); }

float SampleNoise2D(int32_t x, int32_t y, float scale) {
  return 0.5f * Simplex2(g_table.t.data(), float(x) * scale, float(y) * scale) + 0.5f;
}

float SampleNoise3D(int32_t x, int32_t y, int32_t z, float scale) {
  return 0.5f * Simplex3(g_table.t.data(), float(x) * scale, float(y) * scale, float(z) * scale) + 0.5f;
}

}  // namespace oak
