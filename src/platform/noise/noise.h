#pragma once
// Seeded simplex noise, 2-D and 3-D, in [0, 1]. Every step is single precision and the
// operation order is fixed, so worlds come out byte-identical on every machine.
// Every sample reads the lookup tables of one seed, given by the caller: each world owns
// its own, so two worlds in one process never see each other's seed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace oak {

// The lookup tables a seed chooses. Built once and never changed, so any number of
// threads may sample one at the same time. About 66 KB: share it, do not copy it per job.
class SeededNoise {
 public:
  // Seed 0: the reference permutation of 0..255 written twice. Any other seed: the second
  // 512-byte fill of Random(seed) (draws 513 to 1024, not a permutation).
  explicit SeededNoise(int32_t seed);

  int32_t seed() const { return seed_; }
  // The 512-entry lookup table, for tests and the world tool.
  std::span<const uint8_t, 512> table() const { return std::span<const uint8_t, 512>(t_); }
  // jk[j * 256 + k] = table[j + table[k]] for j, k in [0, 255]: the inner two of the three
  // lookups of a 3-D corner hash in one, read by the column paths.
  const uint8_t* pairs() const { return jk_.data(); }

 private:
  std::array<uint8_t, 512> t_;
  std::array<uint8_t, 65536> jk_;
  int32_t seed_;
};

// |N3| as computed never exceeds kNoise3DBound (proof beside Simplex3 in noise.cpp), so every
// SampleNoise3D value lies in [kSample3DMin, kSample3DMax]. Terrain skips samples on it.
constexpr float kNoise3DBound = 0.985f;
constexpr float kSample3DMin = 0.5f - 0.5f * kNoise3DBound;
constexpr float kSample3DMax = 0.5f + 0.5f * kNoise3DBound;

float SampleNoise2D(const SeededNoise& noise, int32_t x, int32_t y, float scale);
float SampleNoise3D(const SeededNoise& noise, int32_t x, int32_t y, int32_t z, float scale);

// Ways to compute a column of 3-D samples. All give the same bits; they differ in speed.
enum class NoisePath {
  kScalar,  // one SampleNoise3D call per sample: the reference
  kLanes4,  // four samples at a time (SSE2 on x86-64, NEON on ARM64)
  kLanes8,  // eight at a time; x86-64 processors with AVX2 only
};
inline constexpr NoisePath kNoisePaths[] = {NoisePath::kScalar, NoisePath::kLanes4, NoisePath::kLanes8};
// The widest path this processor runs, chosen once at start-up.
NoisePath WidestNoisePath();
bool NoisePathAvailable(NoisePath path);
const char* NoisePathName(NoisePath path);

// out[n] = SampleNoise3D(noise, x, ys[n], z, scale) for n < count, bit for bit. Terrain reads a
// column's cells this way. The first form takes the widest path; the second throws
// std::invalid_argument for a path the processor lacks.
void SampleNoise3DColumn(const SeededNoise& noise, int32_t x, int32_t z, const int32_t* ys, size_t count, float scale,
                         float* out);
void SampleNoise3DColumn(const SeededNoise& noise, int32_t x, int32_t z, const int32_t* ys, size_t count, float scale,
                         float* out, NoisePath path);

// A slice: the cells of one x across several columns in one call, as terrain takes a pass over
// the sixteen columns of a chunk at one x. Cell n is cells[n] = (z - z0) * 256 + y with y in
// [0, 255] and z - z0 >= 0, and out[n] = SampleNoise3D(noise, x, y, z, scale), bit for bit.
// Same paths and errors as SampleNoise3DColumn.
void SampleNoise3DSlice(const SeededNoise& noise, int32_t x, int32_t z0, const int32_t* cells, size_t count,
                        float scale, float* out);
void SampleNoise3DSlice(const SeededNoise& noise, int32_t x, int32_t z0, const int32_t* cells, size_t count,
                        float scale, float* out, NoisePath path);

}  // namespace oak
