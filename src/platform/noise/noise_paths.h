#pragma once
// The column paths of noise.cpp that live in files of their own, built for another
// instruction set. Internal to the noise library.

#include <cstddef>
#include <cstdint>

namespace oak::noise_detail {

// The table and its pair table (SeededNoise). A plain record: the files built for
// other instruction sets share it.
struct HashTables {
  const uint8_t* t;   // 512 entries
  const uint8_t* jk;  // 65,536 entries: jk[j * 256 + k] = t[j + t[k]]
};

// Eight lanes; only on x86-64, only to be called where the processor has AVX2.
void Column8(const HashTables& t, int32_t x, int32_t z, const int32_t* ys, size_t count, float scale, float* out);
void Slice8(const HashTables& t, int32_t x, int32_t z0, const int32_t* cells, size_t count, float scale, float* out);

}  // namespace oak::noise_detail
