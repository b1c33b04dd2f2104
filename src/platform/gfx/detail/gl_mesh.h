#pragma once
// One mesh on the GPU: a vertex array with the attributes in separate blocks of one
// buffer (positions, normals, uv0, colours) and an index buffer of 16 or 32 bits.
// Every upload gives the buffers fresh storage sized for the data (SpecifyBuffer).

#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

#include "platform/gfx/mesh_data.h"

namespace oak::gfx {

// Attribute locations the block shader declares.
enum GlAttribute : GLuint { kAttrPosition = 0, kAttrNormal = 1, kAttrUv0 = 2, kAttrColor = 3 };

// Gives the bound buffer new storage for `bytes` (BufferStorageFor), with no contents.
void SpecifyBuffer(GLenum target, size_t bytes);

class GlMesh {
 public:
  GlMesh();
  ~GlMesh();
  GlMesh(const GlMesh&) = delete;
  GlMesh& operator=(const GlMesh&) = delete;

  // `scratch` holds narrowed indices between calls so uploads do not allocate.
  void Upload(const MeshView& data, std::vector<uint16_t>& scratch);
  void Draw() const;
  uint32_t quadCount() const { return uint32_t(indexCount_) / 6; }

 private:
  GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  GLsizei indexCount_ = 0;
  GLenum indexType_ = GL_UNSIGNED_SHORT;
};

}  // namespace oak::gfx
