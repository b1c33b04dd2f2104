/*
 * Checks a mesh's spans against each other before use, and converts 32-bit indices to 16-bit ones
 * for meshes small enough.
 */
#include "platform/gfx/mesh_data.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/gfx/sections.h"

namespace oak::gfx {

void ValidateMesh(const MeshView& mesh) {
  const size_t n = mesh.vertexCount();
  if (mesh.normals.size() != n || mesh.uv0.size() != n || mesh.colors.size() != n)
    throw std::invalid_argument(
        fmt::format("Mesh attributes differ in length: {} positions, {} normals, {} uvs, {} colours", n,
                    mesh.normals.size(), mesh.uv0.size(), mesh.colors.size()));
  if (mesh.indices.size() % 3 != 0)
    throw std::invalid_argument(fmt::format("Mesh index count {} is not a multiple of 3", mesh.indices.size()));
  // max_element returns end() for an empty range, which must not be dereferenced. Checking the
  // largest index covers all the others.
  if (!mesh.indices.empty()) {
    const uint32_t top = *std::max_element(mesh.indices.begin(), mesh.indices.end());
    if (top >= n) throw std::invalid_argument(fmt::format("Mesh index {} names no vertex (there are {})", top, n));
  }
  if (!mesh.sections.empty() && mesh.sections.size() != size_t(kSectionsPerColumn))
    throw std::invalid_argument(
        fmt::format("Mesh has {} section sets, not {}", mesh.sections.size(), kSectionsPerColumn));
}

void NarrowIndices(std::span<const uint32_t> indices, std::vector<uint16_t>& out) {
  out.resize(indices.size());
  // The cast keeps the low 16 bits without any check, so 65536 would silently become 0 and name
  // the wrong vertex.
  std::transform(indices.begin(), indices.end(), out.begin(), [](uint32_t i) { return uint16_t(i); });
}

}  // namespace oak::gfx
