#include "platform/noise/noise.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/noise/detail/simplex_lanes.h"
#include "platform/noise/noise_paths.h"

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

// Exact floor for the skewed coordinates (a plain cast rounds toward zero).
inline int FloorToInt(float v) {
  const int i = int(v);
  return i - int(float(i) > v);
}

// Gradients as signed unit multipliers, indexed by the low bits of a corner hash. The dot
// product keeps the order of the two-term form (plus or minus u, plus or minus v): the one
// zero term adds a signed zero, which changes no value, and a sum of two terms does not
// depend on their order. Looking the multipliers up instead of branching on the hash keeps
// the unpredictable hash bits out of the branch predictor.
struct Gradient2 {
  float gx, gy;
};

// 2-D: u = x, v = y for h < 4, swapped otherwise; bit 0 negates u, bit 1 negates v; v counts twice.
// clang-format off
constexpr std::array<Gradient2, 8> kGradients2 = {{
    {1, 2}, {-1, 2}, {1, -2}, {-1, -2}, {2, 1}, {2, -1}, {-2, 1}, {-2, -1},
}};
// clang-format on

// 3-D: u = x for h < 8 else y; v = y for h < 4, x for h = 12 or 14, else z; bit 0 negates u,
// bit 1 negates v. Stored by axis so that four corners' multipliers load into one vector each.
constexpr float kGradients3X[16] = {1, -1, 1, -1, 1, -1, 1, -1, 0, 0, 0, 0, 1, 0, -1, 0};
constexpr float kGradients3Y[16] = {1, 1, -1, -1, 0, 0, 0, 0, 1, -1, 1, -1, 1, -1, 1, -1};
constexpr float kGradients3Z[16] = {0, 0, 0, 0, 1, 1, -1, -1, 1, 1, -1, -1, 0, 1, 0, -1};

// Four floats worked on lane by lane: each lane goes through exactly the float operations
// of the scalar form, so the vector code gives the scalar code's bits. GCC lowers these to
// SSE2 on x86-64 and to NEON on ARM64.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));

inline Float4 Splat(float v) { return Float4{v, v, v, v}; }

// The falloff is clamped instead of tested: a corner out of reach gives (0 * 0) * (0 * 0) times
// its gradient, a signed zero, which leaves every sum as the early-out form leaves it.
inline float Corner2(const uint8_t* t, int i, int j, float x, float y) {
  float c = 0.5f - x * x - y * y;
  c = c < 0.0f ? 0.0f : c;
  c *= c;
  const Gradient2 g = kGradients2[t[i + t[j]] & 7];
  return c * c * (g.gx * x + g.gy * y);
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

// Lattice offsets of the four simplex corners, by axis, as floats for the corner positions
// and as integers for the hashes. The classic form branches on x0 >= y0, then y0 >= z0, then
// x0 >= z0; this table holds its answer for each combination of the three comparisons
// (impossible ones included), so the choice is the same for every input.
struct CornerOrder {
  Float4 dx, dy, dz;
  int i1, j1, k1, i2, j2, k2;
};

constexpr CornerOrder MakeOrder(int i1, int j1, int k1, int i2, int j2, int k2) {
  // clang-format off
  return {Float4{0.0f, float(i1), float(i2), 1.0f}, Float4{0.0f, float(j1), float(j2), 1.0f},
          Float4{0.0f, float(k1), float(k2), 1.0f}, i1, j1, k1, i2, j2, k2};
  // clang-format on
}

// index = (x0 >= y0) * 4 + (y0 >= z0) * 2 + (x0 >= z0)
// clang-format off
const CornerOrder kCornerOrders[8] = {
    MakeOrder(0, 0, 1, 0, 1, 1),  // x0 < y0, y0 < z0
    MakeOrder(0, 0, 1, 0, 1, 1),
    MakeOrder(0, 1, 0, 0, 1, 1),  // x0 < z0 <= y0
    MakeOrder(0, 1, 0, 1, 1, 0),  // z0 <= x0 < y0
    MakeOrder(0, 0, 1, 1, 0, 1),  // y0 <= x0 < z0
    MakeOrder(1, 0, 0, 1, 0, 1),  // z0 <= x0, y0 < z0
    MakeOrder(1, 0, 0, 1, 1, 0),  // z0 <= y0 <= x0
    MakeOrder(1, 0, 0, 1, 1, 0),
};
// clang-format on

// The four corners of the simplex go through the falloff and gradient side by side, one per
// lane; the corner sum then runs in the usual order.
//
// Range. Terrain skips samples whose rule cannot hold given the values this function can
// return, so that range is proved here from the construction, not measured.
//  1. The result is 32 * sum_n c_n^4 * (g_n . d_n) over the four corners, where d_n is the
//     offset of the point from corner n, c_n = max(0, 0.6 - |d_n|^2), and g_n is one of the
//     twelve gradients: two entries of +-1 and one 0. So |g_n . d_n| <= T(d_n), the sum of
//     the two largest |d_n,i|, and the hash can pick that gradient for each corner, so no
//     bound that ignores the table can be smaller.
//  2. Whatever x0, y0, z0 come out of the skew (far out they need not lie in the unit cell),
//     the corners are the four vertices v_n of a Kuhn simplex (lattice steps along the axes in
//     one of six orders) less n * G3 on each axis, and d_n = q - v_n with q = (x0, y0, z0).
//     Swapping axes maps the six orders onto each other and keeps distances and the gradient
//     set, so |N3| <= 32 * max over q in space of S(q) = sum_n c(q - v_n)^4 * T(q - v_n) for one
//     order. S vanishes outside [-1.25, 2]^3 (the vertices lie in [-1/3, 1], reach < 0.78).
//  3. A subdivision of that box into boxes, each with S bounded above by the nearest and
//     farthest point of the box to each vertex, shows 32 * S < kNoise3DBound - 5e-4
//     (NoiseBoundTest reruns it; S itself reaches 0.97867 / 32, so 0.97 is false).
//  4. Rounding. Where a corner counts, |d_n| < 0.78, and each float d_n is within 3e-7 per
//     axis of q - v_n for exact G3 (two rounded steps near 1, and the float G3 multiples);
//     the term's gradient is below 1.7 in size, which moves the sum by under 1e-4. The falloff,
//     gradient and sum take about a dozen rounded steps on terms below 0.25, another 2e-5.
//     Together well within the 5e-4 kept in step 3, so |N3| as computed <= kNoise3DBound.
//  5. 0.5 * N3 is exact and adding 0.5 rounds monotonically, so every SampleNoise3D value is
//     in [kSample3DMin, kSample3DMax], the float values of 0.5 -+ 0.5 * kNoise3DBound.
float Simplex3(const uint8_t* t, float x, float y, float z) {
  const float s = (x + y + z) * kF3;
  const int i = FloorToInt(x + s);
  const int j = FloorToInt(y + s);
  const int k = FloorToInt(z + s);
  const float u = float(i + j + k) * kG3;
  const float x0 = x - (float(i) - u);
  const float y0 = y - (float(j) - u);
  const float z0 = z - (float(k) - u);
  const CornerOrder& o = kCornerOrders[(x0 >= y0) * 4 + (y0 >= z0) * 2 + (x0 >= z0)];
  // Corner n is offset by its lattice step and by n * G3: x_n = (x0 - i_n) + n * G3.
  const Float4 unskew = {0.0f, kG3, kTwoG3, kThreeG3};
  const Float4 xs = (Splat(x0) - o.dx) + unskew;
  const Float4 ys = (Splat(y0) - o.dy) + unskew;
  const Float4 zs = (Splat(z0) - o.dz) + unskew;
  Float4 c = Splat(0.6f) - xs * xs - ys * ys - zs * zs;
  // A corner out of reach gives a signed zero instead of being skipped; no sum changes by it.
  c = Float4(Int4(c) & (c >= Splat(0.0f)));
  c *= c;
  const int h0 = t[(i & 255) + t[(j & 255) + t[k & 255]]] & 15;
  const int h1 = t[((i + o.i1) & 255) + t[((j + o.j1) & 255) + t[(k + o.k1) & 255]]] & 15;
  const int h2 = t[((i + o.i2) & 255) + t[((j + o.j2) & 255) + t[(k + o.k2) & 255]]] & 15;
  const int h3 = t[((i + 1) & 255) + t[((j + 1) & 255) + t[(k + 1) & 255]]] & 15;
  const Float4 gx = {kGradients3X[h0], kGradients3X[h1], kGradients3X[h2], kGradients3X[h3]};
  const Float4 gy = {kGradients3Y[h0], kGradients3Y[h1], kGradients3Y[h2], kGradients3Y[h3]};
  const Float4 gz = {kGradients3Z[h0], kGradients3Z[h1], kGradients3Z[h2], kGradients3Z[h3]};
  const Float4 n = c * c * (gx * xs + gy * ys + gz * zs);
  return 32.0f * (n[0] + n[1] + n[2] + n[3]);
}

}  // namespace

SeededNoise::SeededNoise(int32_t seed) : t_{}, jk_{}, seed_(seed) {
  if (seed == 0) {
    std::memcpy(t_.data(), kReferencePermutation.data(), 256);
    std::memcpy(t_.data() + 256, kReferencePermutation.data(), 256);
  } else {
    Random random(seed);
    // The first fill is drawn and thrown away: worlds of a non-zero seed were made with the
    // table of the second fill, draws 513 to 1024.
    random.NextBytes(t_.data(), t_.size());
    random.NextBytes(t_.data(), t_.size());
  }
  for (int j = 0; j < 256; ++j) {
    for (int k = 0; k < 256; ++k) jk_[size_t(j * 256 + k)] = t_[size_t(j + t_[size_t(k)])];
  }
}

float SampleNoise2D(const SeededNoise& noise, int32_t x, int32_t y, float scale) {
  return 0.5f * Simplex2(noise.table().data(), float(x) * scale, float(y) * scale) + 0.5f;
}

float SampleNoise3D(const SeededNoise& noise, int32_t x, int32_t y, int32_t z, float scale) {
  return 0.5f * Simplex3(noise.table().data(), float(x) * scale, float(y) * scale, float(z) * scale) + 0.5f;
}

}  // namespace oak

namespace oak {

namespace {

bool HasAvx2() {
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

// Chosen once: the processor does not change while the process runs.
const NoisePath kWidestPath = HasAvx2() ? NoisePath::kLanes8 : NoisePath::kLanes4;

}  // namespace

NoisePath WidestNoisePath() { return kWidestPath; }

bool NoisePathAvailable(NoisePath path) { return path != NoisePath::kLanes8 || kWidestPath == NoisePath::kLanes8; }

const char* NoisePathName(NoisePath path) {
  switch (path) {
    case NoisePath::kScalar: return "scalar";
    case NoisePath::kLanes4: return "4 lanes";
    case NoisePath::kLanes8: return "8 lanes";
  }
  return "?";
}

void SampleNoise3DColumn(const SeededNoise& noise, int32_t x, int32_t z, const int32_t* ys, size_t count, float scale,
                         float* out, NoisePath path) {
  const noise_detail::HashTables t{noise.table().data(), noise.pairs()};
  switch (path) {
    case NoisePath::kScalar:
      for (size_t n = 0; n < count; ++n) out[n] = SampleNoise3D(noise, x, ys[n], z, scale);
      return;
    case NoisePath::kLanes4: noise_detail::Lanes<4>::Column(t, x, z, ys, count, scale, out); return;
    case NoisePath::kLanes8:
#if defined(__x86_64__)
      if (kWidestPath == NoisePath::kLanes8) {
        noise_detail::Column8(t, x, z, ys, count, scale, out);
        return;
      }
#endif
      break;
  }
  throw std::invalid_argument(std::string("This processor has no ") + NoisePathName(path) + " noise path");
}

void SampleNoise3DColumn(const SeededNoise& noise, int32_t x, int32_t z, const int32_t* ys, size_t count, float scale,
                         float* out) {
  SampleNoise3DColumn(noise, x, z, ys, count, scale, out, kWidestPath);
}

void SampleNoise3DSlice(const SeededNoise& noise, int32_t x, int32_t z0, const int32_t* cells, size_t count,
                        float scale, float* out, NoisePath path) {
  const noise_detail::HashTables t{noise.table().data(), noise.pairs()};
  switch (path) {
    case NoisePath::kScalar:
      for (size_t n = 0; n < count; ++n) out[n] = SampleNoise3D(noise, x, cells[n] & 255, z0 + (cells[n] >> 8), scale);
      return;
    case NoisePath::kLanes4: noise_detail::Lanes<4>::Slice(t, x, z0, cells, count, scale, out); return;
    case NoisePath::kLanes8:
#if defined(__x86_64__)
      if (kWidestPath == NoisePath::kLanes8) {
        noise_detail::Slice8(t, x, z0, cells, count, scale, out);
        return;
      }
#endif
      break;
  }
  throw std::invalid_argument(std::string("This processor has no ") + NoisePathName(path) + " noise path");
}

void SampleNoise3DSlice(const SeededNoise& noise, int32_t x, int32_t z0, const int32_t* cells, size_t count,
                        float scale, float* out) {
  SampleNoise3DSlice(noise, x, z0, cells, count, scale, out, kWidestPath);
}

}  // namespace oak
