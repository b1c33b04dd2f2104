#pragma once
// A chunk's mesh as the CPU holds it after a build: what the graphics layer uploads and
// what the physics layer reads. Positions are chunk-local block corners (x, z in 0..16,
// y in 0..256); uv0 is in atlas cell units; colour r, g, b is the block's tint and a is
// the vertex light 0..15, not scaled.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "blocks/texture_mapper.h"
#include "platform/gfx/mesh_data.h"
#include "platform/gfx/packed_mesh.h"
#include "platform/gfx/sections.h"

namespace oak {

static_assert(sizeof(Rgba8) == 4, "vertex colours are uploaded as four packed bytes");

struct ChunkMesh {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uv0;
  std::vector<Rgba8> colors;
  std::vector<uint32_t> indices;  // two triangles per face: (n, n+1, n+2), (n+2, n+3, n)
  // False when the mesh names more than 65,536 vertices and must be drawn with 32-bit
  // indices; narrowing them would wrap and join unrelated faces.
  bool fitsInt16Indices = true;
  // The GPU's compact form, when the mesh job made it (the renderer packs it otherwise);
  // not part of what the mesh is.
  gfx::PrepackedMesh packed;
  // Which faces of each 16-high section reach which others through see-through cells,
  // for the renderer's culling of hidden sections; also not part of what the mesh is.
  // A mesh made by hand leaves every section open.
  gfx::SectionConnections sections = AllOpen();

  static constexpr gfx::SectionConnections AllOpen() {
    gfx::SectionConnections open{};
    open.fill(gfx::kAllFacesConnected);
    return open;
  }

  size_t vertexCount() const { return positions.size(); }
  bool empty() const { return positions.empty(); }
  // Keeps the capacity of every buffer.
  void Clear() {
    positions.clear();
    normals.clear();
    uv0.clear();
    colors.clear();
    indices.clear();
    fitsInt16Indices = true;
    packed.done = false;
    packed.packed.vertices.clear();
    sections = AllOpen();
  }
};

// The attributes as the graphics layer reads them; valid while the mesh is unchanged.
inline gfx::MeshView ViewOf(const ChunkMesh& mesh) {
  const auto* colors = reinterpret_cast<const glm::u8vec4*>(mesh.colors.data());
  return gfx::MeshView{mesh.positions, mesh.normals, mesh.uv0, {colors, mesh.colors.size()},
                       mesh.indices,   mesh.sections};
}

// Packs the mesh for the GPU into `mesh.packed`, so that the thread uploading it need not.
inline void PrepackForGpu(ChunkMesh& mesh) { gfx::Prepack(ViewOf(mesh), mesh.packed); }

}  // namespace oak
