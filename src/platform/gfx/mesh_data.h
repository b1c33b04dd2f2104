#pragma once
// Mesh data as the CPU holds it, handed to the renderer for upload.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace oak::gfx {

// One vertex per element of each attribute span; all four have the same length.
struct MeshView {
  std::span<const glm::vec3> positions;
  std::span<const glm::vec3> normals;
  std::span<const glm::vec2> uv0;       // atlas cell units: (column, row) counted from the top-left
  std::span<const glm::u8vec4> colors;  // r, g, b tint; a = light level 0..15, unscaled
  std::span<const uint32_t> indices;    // three per triangle
  // Not part of the mesh: for each 16-high section from the bottom, which of its faces
  // reach which others through see-through cells (platform/gfx/sections.h). Empty, or
  // kSectionsPerColumn sets; empty counts every section as open.
  std::span<const uint16_t> sections;

  size_t vertexCount() const { return positions.size(); }
};

enum class IndexWidth : uint8_t { Bits16, Bits32 };

// 16-bit indices whenever every vertex can be named by one.
constexpr IndexWidth ChooseIndexWidth(size_t vertexCount) {
  return vertexCount <= 65536 ? IndexWidth::Bits16 : IndexWidth::Bits32;
}

// Throws std::invalid_argument when the attribute spans differ in length, the index count
// is not a multiple of three, or an index names a vertex that does not exist.
void ValidateMesh(const MeshView& mesh);

// Narrows indices into `out` (reused between calls); requires every index below 65536.
void NarrowIndices(std::span<const uint32_t> indices, std::vector<uint16_t>& out);

}  // namespace oak::gfx
