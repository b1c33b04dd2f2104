/*
 * Draws ranges of quads from a buffer of packed vertices, using one index pattern shared between
 * meshes. The vertex array is set up once in the constructor; uploads only replace the vertex
 * buffer's storage, and draws pick a range by offsetting into the shared indices.
 */
#include "platform/gfx/detail/gl_packed_mesh.h"

#include <vector>

#include "platform/gfx/detail/gl_mesh.h"

namespace oak::gfx {

GlPackedMesh::GlPackedMesh(GLuint quadIndices) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertexBuffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glEnableVertexAttribArray(kAttrPacked);
  glVertexAttribIPointer(kAttrPacked, 2, GL_UNSIGNED_INT, sizeof(PackedVertex), nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
  glBindVertexArray(0);
}

GlPackedMesh::~GlPackedMesh() {
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vao_);
}

// The vertex array refers to the buffer by name and the layout never changes, so new storage needs
// no new attribute setup.
void GlPackedMesh::Upload(std::span<const PackedVertex> vertices) {
  const size_t bytes = vertices.size_bytes();
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  SpecifyBuffer(GL_ARRAY_BUFFER, bytes);
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlPackedMesh::Draw(uint32_t firstQuad, uint32_t quadCount) const {
  if (quadCount == 0) return;
  glBindVertexArray(vao_);
  // Quads 3 and 4 start at index byte 36 and use vertices 12 to 19.
  const size_t offset = size_t(firstQuad) * 6 * sizeof(uint16_t);
  // The quads' vertices are known, so the driver need not scan the indices for them.
  glDrawRangeElements(GL_TRIANGLES, 4 * firstQuad, 4 * (firstQuad + quadCount) - 1, GLsizei(quadCount * 6),
                      GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(offset));
}

void FillQuadIndices() {
  std::vector<uint16_t> indices;
  indices.reserve(kMaxPackedQuads * 6);
  for (uint32_t q = 0; q < kMaxPackedQuads; ++q) {
    // Quad 1 gives 4, 5, 6, 6, 7, 4. Indices fit 16 bits only while kMaxPackedQuads is at most
    // 16384.
    const uint32_t n = 4 * q;
    for (uint32_t i : {n, n + 1, n + 2, n + 2, n + 3, n}) indices.push_back(uint16_t(i));
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
}

}  // namespace oak::gfx
