#pragma once
// The column paths of noise.cpp that live in files of their own, built for another
// instruction set. Internal to the noise library.

#include <cstddef>
#include <cstdint>

namespace oak::noise_detail {

// Eight lanes; only on x86-64, only to be called where the processor has AVX2.
void Column8(const uint8_t* t, int32_t x, int32_t z, const int32_t* ys, size_t count, float scale, float* out);

}  // namespace oak::noise_detail
