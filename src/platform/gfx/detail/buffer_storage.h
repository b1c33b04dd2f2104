#pragma once
// The size of the storage a mesh buffer is given for `bytes` of data. GPU meshes are
// reused from chunk to chunk, so a buffer that only ever grew would end up holding the
// largest mesh it ever had; storage in steps of a quarter of the data's power of two (at
// least kMinBufferStorage) keeps every buffer within a quarter above its data, while a
// buffer rebuilt with a mesh of about the same size keeps the same size of storage.

#include <bit>
#include <cstddef>

namespace oak::gfx {

constexpr size_t kMinBufferStorage = 4096;

constexpr size_t BufferStorageFor(size_t bytes) {
  if (bytes == 0) return 0;
  if (bytes <= kMinBufferStorage) return kMinBufferStorage;
  const size_t step = std::bit_floor(bytes) / 4;
  return (bytes + step - 1) / step * step;
}

}  // namespace oak::gfx
