#pragma once
// One packed mesh on the GPU: a vertex array reading two unsigned 32-bit words a vertex
// from its own buffer, with the backend's shared quad index buffer as its indices. The
// buffer gets fresh storage sized for the data at every upload.

#include <cstdint>
#include <span>

#include <epoxy/gl.h>

#include "platform/gfx/packed_mesh.h"

namespace oak::gfx {

// The attribute location the packed block shader declares.
constexpr GLuint kAttrPacked = 0;

class GlPackedMesh {
 public:
  explicit GlPackedMesh(GLuint quadIndices);
  ~GlPackedMesh();
  GlPackedMesh(const GlPackedMesh&) = delete;
  GlPackedMesh& operator=(const GlPackedMesh&) = delete;

  void Upload(std::span<const PackedVertex> vertices);
  // Quads [firstQuad, firstQuad + quadCount) of the last upload.
  void Draw(uint32_t firstQuad, uint32_t quadCount) const;

 private:
  GLuint vao_ = 0, vertexBuffer_ = 0;
};

// Fills the bound element buffer with the quad pattern for kMaxPackedQuads quads.
void FillQuadIndices();

}  // namespace oak::gfx
