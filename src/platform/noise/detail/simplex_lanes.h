#pragma once
// 3-D simplex noise over N samples at once, one sample per lane, for the column paths of
// noise.cpp (four lanes: SSE2 or NEON) and noise_avx2.cpp (eight lanes, built for AVX2).
//
// Every lane goes through exactly the float operations of the one-sample form in noise.cpp,
// in the same order, so each lane's result has the one-sample form's bits; the build turns
// contraction off, so no multiply-add fuses two steps. Everything here has internal linkage:
// each file that includes it gets its own copy compiled for its own instruction set, and the
// linker can never hand an AVX2 copy to a processor without AVX2.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include "platform/noise/noise_paths.h"

namespace oak::noise_detail {
namespace {

constexpr float kLanesF3 = 1.0f / 3.0f;
constexpr float kLanesG3 = 1.0f / 6.0f;
constexpr float kLanesTwoG3 = 2.0f * kLanesG3;
constexpr float kLanesThreeG3 = 3.0f * kLanesG3;

// GCC takes no vector size that depends on a template parameter, so each width is spelled out.
template <int N>
struct VectorTypes;
template <>
struct VectorTypes<4> {
  typedef float F __attribute__((vector_size(16)));
  typedef int32_t I __attribute__((vector_size(16)));
};
template <>
struct VectorTypes<8> {
  typedef float F __attribute__((vector_size(32)));
  typedef int32_t I __attribute__((vector_size(32)));
};

template <int N>
struct Lanes {
  using F = typename VectorTypes<N>::F;
  using I = typename VectorTypes<N>::I;

  static F Splat(float v) { return F{} + v; }
  static I SplatInt(int32_t v) { return I{} + v; }
  static F ToFloat(I v) { return __builtin_convertvector(v, F); }
  static F Select(I mask, F a, F b) { return F((I(a) & mask) | (I(b) & ~mask)); }
  // 1.0f where mask is set, else 0.0f.
  static F OneWhere(I mask) { return F(mask & SplatInt(0x3f800000)); }

  // Exact floor: the conversion rounds toward zero, and a true comparison is -1.
  static I Floor(F v) {
    const I i = __builtin_convertvector(v, I);
    return i + (ToFloat(i) > v);
  }

  // The two-term gradient of the one-sample form, chosen by masks instead of lookups.
  // Bits 0 and 1 of h, moved up to the sign bit, negate u and v; h is 12 or 14 exactly when
  // h | 2 is 14.
  static F Grad(I h, F x, F y, F z) {
    const F u = Select(h < SplatInt(8), x, y);
    const F v = Select(h < SplatInt(4), y, Select((h | SplatInt(2)) == SplatInt(14), x, z));
    return F(I(u) ^ (h << 31)) + F(I(v) ^ ((h & SplatInt(2)) << 30));
  }

  // A corner out of reach has its falloff clamped to zero and adds a signed zero.
  static F Corner(F x, F y, F z, I h) {
    F c = Splat(0.6f) - x * x - y * y - z * z;
    c = F(I(c) & (c >= Splat(0.0f)));
    c *= c;
    return c * c * Grad(h, x, y, z);
  }

  // T[i + T[j + T[k]]] & 15 per lane, on indices already reduced to [0, 255], read as
  // T[i + JK[j * 256 + k]]. The vector is built from register values at once; filling it lane
  // by lane through memory would stall on store forwarding.
  template <size_t... L>
  static I Hash(const HashTables& t, I i, I jk, std::index_sequence<L...>) {
    return I{(t.t[i[L] + t.jk[jk[L]]] & 15)...};
  }
  static I Hash(const HashTables& t, I i, I j, I k) { return Hash(t, i, (j << 8) | k, std::make_index_sequence<N>{}); }
  // One lattice point's hash, its indices not yet reduced.
  static int32_t Hash(const HashTables& t, int32_t i, int32_t j, int32_t k) {
    return t.t[(i & 255) + t.jk[(j & 255) * 256 + (k & 255)]] & 15;
  }

  // Whether every lane holds lane 0's value.
  static bool AllLanesEqual(I v) {
    const I d = v ^ SplatInt(v[0]);
    uint64_t words[N / 2];
    std::memcpy(words, &d, sizeof d);
    uint64_t any = 0;
    for (uint64_t w : words) any |= w;
    return any == 0;
  }

  // Eight lanes: the 27 lattice points (i0 + a, j0 + b, k0 + c), a, b, c in {0, 1, 2}, hold the
  // corners of every sample whose cell lies within one step above the group's lowest cell
  // (i0, j0, k0) on each axis, as nearly every group of eight cells of a column does at scale
  // 0.1 and below.
  // Their hashes are packed four bits each, entry a * 9 + b * 3 + c, into the low four words of
  // a vector, and a lane's corner hash is then a permute and a shift: 36 table reads for the
  // group instead of 64 behind 64 lane extracts. Successive groups often share (i0, j0, k0),
  // and the box is built again only when it moves. A group that leaves the box takes the
  // lookups lane by lane.
  struct Box {
    int32_t i0 = 0, j0 = 0, k0 = 0;
    bool valid = false;
    I words{};
  };

  static I BuildBox(const HashTables& t, int32_t i0, int32_t j0, int32_t k0) {
    uint64_t nibbles[2] = {0, 0};
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b) {
#pragma GCC unroll 3
      for (int c = 0; c < 3; ++c) {
        const int jk = t.jk[((j0 + b) & 255) << 8 | ((k0 + c) & 255)];
#pragma GCC unroll 3
        for (int a = 0; a < 3; ++a) {
          const int entry = a * 9 + b * 3 + c;
          nibbles[entry >> 4] |= uint64_t(t.t[((i0 + a) & 255) + jk] & 15) << ((entry & 15) * 4);
        }
      }
    }
    I words{};
    words[0] = int32_t(uint32_t(nibbles[0]));
    words[1] = int32_t(uint32_t(nibbles[0] >> 32));
    words[2] = int32_t(uint32_t(nibbles[1]));
    words[3] = int32_t(uint32_t(nibbles[1] >> 32));
    return words;
  }

#if defined(__AVX2__)
  static I BoxHash(I words, I entry) {
    const I word = I(_mm256_permutevar8x32_epi32(__m256i(words), __m256i(entry >> 3)));
    return I(_mm256_srlv_epi32(__m256i(word), __m256i((entry & SplatInt(7)) << 2))) & SplatInt(15);
  }
#endif

  // Whether any lane is non-zero.
  static bool AnyLane(I v) { return !AllLanesEqual(v) || v[0] != 0; }

  // Inlined into both calls of Column: as a call, its vector arguments and the vectors live
  // across it go through the stack on every group (a few per cent of a column sample).
  // down: whether the group's cells go down in y (a hint for the hash box; any value gives the
  // same result).
  __attribute__((always_inline)) static F Simplex(const HashTables& t, Box& box, F x, F y, F z, bool down) {
    const F s = (x + y + z) * Splat(kLanesF3);
    const I i = Floor(x + s);
    const I j = Floor(y + s);
    const I k = Floor(z + s);
    const F u = ToFloat(i + j + k) * Splat(kLanesG3);
    const F x0 = x - (ToFloat(i) - u);
    const F y0 = y - (ToFloat(j) - u);
    const F z0 = z - (ToFloat(k) - u);
    // The corner order of the one-sample form's table on x0 >= y0, y0 >= z0, x0 >= z0, as masks.
    const I a = x0 >= y0, b = y0 >= z0, c = x0 >= z0;
    const I i1 = a & (b | c), j1 = ~a & b, k1 = ~(i1 | j1);
    const I i2 = a | (b & c), j2 = ~a | b, k2 = ~b | (~a & ~c);
    const F x1 = x0 - OneWhere(i1) + Splat(kLanesG3);
    const F y1 = y0 - OneWhere(j1) + Splat(kLanesG3);
    const F z1 = z0 - OneWhere(k1) + Splat(kLanesG3);
    const F x2 = x0 - OneWhere(i2) + Splat(kLanesTwoG3);
    const F y2 = y0 - OneWhere(j2) + Splat(kLanesTwoG3);
    const F z2 = z0 - OneWhere(k2) + Splat(kLanesTwoG3);
    const F x3 = x0 - Splat(1.0f) + Splat(kLanesThreeG3);
    const F y3 = y0 - Splat(1.0f) + Splat(kLanesThreeG3);
    const F z3 = z0 - Splat(1.0f) + Splat(kLanesThreeG3);
    const I m = SplatInt(255);
    const I one = SplatInt(1);
    I h0{}, h1{}, h2{}, h3{};
    bool boxed = false;
    if constexpr (N == 8) {
      // Along one column every lattice index grows with y, so the first lane of a group that
      // climbs a column and the last of one that descends it hold the lowest cell. (Taking the
      // least index on each axis for the groups that run from one column into the next saved
      // as much as it cost.)
      const int32_t bi = down ? i[N - 1] : i[0], bj = down ? j[N - 1] : j[0], bk = down ? k[N - 1] : k[0];
      const I di = i - SplatInt(bi), dj = j - SplatInt(bj), dk = k - SplatInt(bk);
      const bool fits = !AnyLane((di | dj | dk) & SplatInt(~1));
      if (fits) {
        if (!box.valid || box.i0 != bi || box.j0 != bj || box.k0 != bk) {
          box.words = BuildBox(t, bi, bj, bk);
          box.i0 = bi;
          box.j0 = bj;
          box.k0 = bk;
          box.valid = true;
        }
        const I entry = di * SplatInt(9) + dj * SplatInt(3) + dk;
        h0 = BoxHash(box.words, entry);
        h1 = BoxHash(box.words, entry + (i1 & SplatInt(9)) + (j1 & SplatInt(3)) + (k1 & one));
        h2 = BoxHash(box.words, entry + (i2 & SplatInt(9)) + (j2 & SplatInt(3)) + (k2 & one));
        h3 = BoxHash(box.words, entry + SplatInt(13));
        boxed = true;
      }
    }
    // Otherwise the four hashes still depend only on the reduced cell and the corner order.
    // Neighbouring samples of a column often share both (nearly nine groups of four in ten do
    // at scale 0.01), and then lane 0's four hashes serve every lane: the same bytes with a
    // quarter of the table reads.
    if (!boxed) {
      const I key = ((i & m) << 16 | (j & m) << 8 | (k & m)) << 3 | (a & SplatInt(4)) | (b & SplatInt(2)) | (c & one);
      if (AllLanesEqual(key)) {
        h0 = SplatInt(Hash(t, i[0], j[0], k[0]));
        h1 = SplatInt(Hash(t, i[0] - i1[0], j[0] - j1[0], k[0] - k1[0]));
        h2 = SplatInt(Hash(t, i[0] - i2[0], j[0] - j2[0], k[0] - k2[0]));
        h3 = SplatInt(Hash(t, i[0] + 1, j[0] + 1, k[0] + 1));
      } else {
        // A set mask is -1, so subtracting it steps the lattice index by one.
        h0 = Hash(t, i & m, j & m, k & m);
        h1 = Hash(t, (i - i1) & m, (j - j1) & m, (k - k1) & m);
        h2 = Hash(t, (i - i2) & m, (j - j2) & m, (k - k2) & m);
        h3 = Hash(t, (i + one) & m, (j + one) & m, (k + one) & m);
      }
    }
    const F n0 = Corner(x0, y0, z0, h0);
    const F n1 = Corner(x1, y1, z1, h1);
    const F n2 = Corner(x2, y2, z2, h2);
    const F n3 = Corner(x3, y3, z3, h3);
    return Splat(32.0f) * (n0 + n1 + n2 + n3);
  }

  // A group's heights and z coordinates, from a column's heights (z fixed) or from a slice's
  // cells (z0 + (cell >> 8), cell & 255).
  template <bool kSlice>
  static void Cells(I in, int32_t z, I& y, I& zs) {
    if constexpr (kSlice) {
      y = in & SplatInt(255);
      zs = SplatInt(z) + (in >> 8);
    } else {
      y = in;
      zs = SplatInt(z);
    }
  }

  // out[n] = 0.5 * N3(x * scale, y_n * scale, z_n * scale) + 0.5 for n < count, the cells
  // (y_n, z_n) read from in[n] as Cells does.
  template <bool kSlice>
  static void Run(const HashTables& t, int32_t x, int32_t z, const int32_t* in, size_t count, float scale, float* out) {
    const F xs = Splat(float(x) * scale);
    Box box;
    size_t n = 0;
    for (; n + N <= count; n += N) {
      I c, y, zi;
      std::memcpy(&c, in + n, sizeof c);
      Cells<kSlice>(c, z, y, zi);
      // A slice lists every other column downwards; a column's heights climb.
      const bool down = kSlice && (in[n + N - 1] & 255) < (in[n] & 255);
      const F v =
          Splat(0.5f) * Simplex(t, box, xs, ToFloat(y) * Splat(scale), ToFloat(zi) * Splat(scale), down) + Splat(0.5f);
      std::memcpy(out + n, &v, sizeof v);
    }
    if (n == count) return;
    // The last group repeats its final cell into the lanes past the end; only real lanes are kept.
    I c = SplatInt(in[count - 1]), y, zi;
    for (size_t lane = 0; n + lane < count; ++lane) c[lane] = in[n + lane];
    Cells<kSlice>(c, z, y, zi);
    const bool down = kSlice && (in[count - 1] & 255) < (in[n] & 255);
    const F v =
        Splat(0.5f) * Simplex(t, box, xs, ToFloat(y) * Splat(scale), ToFloat(zi) * Splat(scale), down) + Splat(0.5f);
    for (size_t lane = 0; n + lane < count; ++lane) out[n + lane] = v[lane];
  }

  // out[n] = 0.5 * N3(x * scale, ys[n] * scale, z * scale) + 0.5 for n < count.
  static void Column(const HashTables& t, int32_t x, int32_t z, const int32_t* ys, size_t count, float scale,
                     float* out) {
    Run<false>(t, x, z, ys, count, scale, out);
  }
  // The same for the cells (z0 + (cells[n] >> 8), cells[n] & 255) as (z, y).
  static void Slice(const HashTables& t, int32_t x, int32_t z0, const int32_t* cells, size_t count, float scale,
                    float* out) {
    Run<true>(t, x, z0, cells, count, scale, out);
  }
};

}  // namespace
}  // namespace oak::noise_detail
