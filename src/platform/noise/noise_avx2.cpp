// The eight-lane column path, compiled for AVX2 (and nothing beyond: no FMA, and contraction
// is off in any case). noise.cpp calls it only when the processor reports AVX2.
#include "platform/noise/detail/simplex_lanes.h"
#include "platform/noise/noise_paths.h"

namespace oak::noise_detail {

// A last group of four or fewer cells goes through four lanes: a half-empty group of eight
// costs as much as a full one.
void Column8(const HashTables& t, int32_t x, int32_t z, const int32_t* ys, size_t count, float scale, float* out) {
  const size_t full = count / 8 * 8, rest = count - full;
  if (rest == 0 || rest > 4) {
    Lanes<8>::Column(t, x, z, ys, count, scale, out);
    return;
  }
  Lanes<8>::Column(t, x, z, ys, full, scale, out);
  Lanes<4>::Column(t, x, z, ys + full, rest, scale, out + full);
}

void Slice8(const HashTables& t, int32_t x, int32_t z0, const int32_t* cells, size_t count, float scale, float* out) {
  const size_t full = count / 8 * 8, rest = count - full;
  if (rest == 0 || rest > 4) {
    Lanes<8>::Slice(t, x, z0, cells, count, scale, out);
    return;
  }
  Lanes<8>::Slice(t, x, z0, cells, full, scale, out);
  Lanes<4>::Slice(t, x, z0, cells + full, rest, scale, out + full);
}

}  // namespace oak::noise_detail
