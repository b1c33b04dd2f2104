/*
 * Moves a full-format mesh into GL buffers and draws it with one indexed call. An upload lays the
 * attribute blocks end to end, points the vertex array at them and then fills the index buffer.
 * The index count and type it leaves behind are what the draw uses, so a mesh that was never
 * uploaded draws nothing.
 */
#include "platform/gfx/detail/gl_mesh.h"

#include "platform/gfx/detail/buffer_storage.h"

namespace oak::gfx {

// The size is rounded up: 5000 bytes get 5120, in steps of 1024. The contents are undefined until
// the caller fills them with glBufferSubData.
void SpecifyBuffer(GLenum target, size_t bytes) {
  // Orphaning: the old storage stays with whatever frame in flight still reads it, and the
  // driver hands the buffer a fresh block (of the same size when the step is the same,
  // which its caches recycle), so the upload never waits for the GPU.
  glBufferData(target, GLsizeiptr(BufferStorageFor(bytes)), nullptr, GL_DYNAMIC_DRAW);
}

GlMesh::GlMesh() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
}

GlMesh::~GlMesh() {
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vao_);
}

void GlMesh::Upload(const MeshView& data, std::vector<uint16_t>& scratch) {
  const size_t n = data.vertexCount();
  const size_t posBytes = n * sizeof(glm::vec3), uvBytes = n * sizeof(glm::vec2), colorBytes = n * 4;
  // With 4 vertices the normals start at byte 48, the uvs at 96 and the colours at 128, 144 bytes
  // in all.
  const size_t normalOffset = posBytes, uvOffset = 2 * posBytes, colorOffset = uvOffset + uvBytes;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  SpecifyBuffer(GL_ARRAY_BUFFER, colorOffset + colorBytes);
  if (n > 0) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(posBytes), data.positions.data());
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(normalOffset), GLsizeiptr(posBytes), data.normals.data());
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(uvOffset), GLsizeiptr(uvBytes), data.uv0.data());
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(colorOffset), GLsizeiptr(colorBytes), data.colors.data());
  }
  // The offsets depend on the vertex count, so the attribute pointers have to be set again at each
  // upload.
  const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(kAttrPosition);
  glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, 0, at(0));
  glEnableVertexAttribArray(kAttrNormal);
  glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, 0, at(normalOffset));
  glEnableVertexAttribArray(kAttrUv0);
  glVertexAttribPointer(kAttrUv0, 2, GL_FLOAT, GL_FALSE, 0, at(uvOffset));
  glEnableVertexAttribArray(kAttrColor);
  glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, at(colorOffset));

  // The vertex array records this binding, so it must still be bound here; Draw then finds the
  // indices through it alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  const void* indices = data.indices.data();
  size_t indexBytes = data.indices.size() * 4;
  indexType_ = GL_UNSIGNED_INT;
  if (ChooseIndexWidth(n) == IndexWidth::Bits16) {
    NarrowIndices(data.indices, scratch);
    // Taken after narrowing, since filling scratch may move its storage.
    indices = scratch.data();
    indexBytes = scratch.size() * 2;
    indexType_ = GL_UNSIGNED_SHORT;
  }
  SpecifyBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBytes);
  if (indexBytes > 0) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indexBytes), indices);
  indexCount_ = GLsizei(data.indices.size());
  glBindVertexArray(0);
}

void GlMesh::Draw() const {
  if (indexCount_ == 0) return;
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, indexCount_, indexType_, nullptr);
}

}  // namespace oak::gfx
