// The eight-lane column path, compiled for AVX2 (and nothing beyond: no FMA, and contraction
// is off in any case). noise.cpp calls it only when the processor reports AVX2.
#include "platform/noise/detail/simplex_lanes.h"
#include "platform/noise/noise_paths.h"

namespace oak::noise_detail {

void Column8(const HashTables& t, int32_t x, int32_t z, const int32_t* ys, size_t count, float scale, float* out) {
  Lanes<8>::Column(t, x, z, ys, count, scale, out);
}

}  // namespace oak::noise_detail
