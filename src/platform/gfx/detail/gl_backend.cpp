// The OpenGL backend (3.3 core or ES 3.0; the calls used are common to both).
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "platform/gfx/detail/gl_mesh.h"
#include "platform/gfx/detail/gl_packed_mesh.h"
#include "platform/gfx/detail/gl_program.h"
#include "platform/gfx/detail/gl_target.h"
#include "platform/gfx/detail/render_backend.h"
#include "platform/gfx/renderer.h"

namespace oak::gfx {

namespace {

// `vertexName` defaults to `name`: the packed block program shares block.frag. `defines`
// (lines of "#define ...") go in front of the shared helpers.
std::unique_ptr<GlProgram> LoadProgram(const std::filesystem::path& dir, GlFlavor flavor, std::string_view name,
                                       std::string_view vertexName = {}, std::string_view defines = {}) {
  const std::string common = std::string(defines) + LoadShaderFile(dir, "common.glsl");
  const std::string base(name);
  const std::string vertex(vertexName.empty() ? name : vertexName);
  return std::make_unique<GlProgram>(
      vertex, BuildShaderSource(flavor, ShaderStage::Vertex, common, LoadShaderFile(dir, vertex + ".vert")),
      BuildShaderSource(flavor, ShaderStage::Fragment, common, LoadShaderFile(dir, base + ".frag")));
}

// A mesh in whichever form it was last uploaded.
struct GlChunkMesh {
  std::unique_ptr<GlMesh> full;
  std::unique_ptr<GlPackedMesh> packed;
};

// A software renderer that bins triangles on the calling thread and rasterises the binned
// scene on threads of its own only starts them when the scene is flushed; left to the end
// of the frame, they wait for the whole binning and the frame is the sum of both. Flushed
// every so many quads, the threads rasterise one part while the next is binned. A GPU
// gains nothing from it, and a tiled one would store and reload its tiles at each flush.
constexpr uint32_t kQuadsPerFlush = 20000;

std::string RendererName() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

bool RasterisesOnThreads(std::string_view renderer) { return renderer.find("llvmpipe") != std::string_view::npos; }

int MipLevelsFor(const Image& image, int asked) {
  int levels = 1;
  for (int size = std::max(image.width, image.height); size > 1 && levels < asked; size /= 2) ++levels;
  return levels;
}

class GlBackend final : public RenderBackend {
 public:
  GlBackend(const std::filesystem::path& shaderDir, GlFlavor flavor)
      : sky_(LoadProgram(shaderDir, flavor, "sky")),
        block_(LoadProgram(shaderDir, flavor, "block")),
        packed_(LoadProgram(shaderDir, flavor, "block", "block_packed")),
        packedBeforeFog_(LoadProgram(shaderDir, flavor, "block", "block_packed", "#define BEFORE_FOG 1\n")),
        blockOffset_(block_->Location("u_chunkOffset")),
        flushQuads_(RasterisesOnThreads(RendererName()) ? kQuadsPerFlush : 0) {
    for (const GlProgram* program : {packed_.get(), packedBeforeFog_.get()})
      packedUniforms_[program] = {program->Location("u_chunkOffset"), program->Location("u_tints[0]")};
    glGenVertexArrays(1, &emptyVao_);  // the sky's vertices come from gl_VertexID
    glGenBuffers(1, &quadIndices_);
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
    FillQuadIndices();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
  ~GlBackend() override {
    meshes_.clear();
    glDeleteBuffers(1, &quadIndices_);
    glDeleteVertexArrays(1, &emptyVao_);
  }

  bool isNull() const override { return false; }

  uint32_t CreateMesh() override {
    meshes_.emplace(++lastMesh_, GlChunkMesh{});
    return lastMesh_;
  }
  void UploadMesh(uint32_t mesh, const MeshView& data) override {
    GlChunkMesh& held = meshes_.at(mesh);
    held.packed.reset();
    if (!held.full) held.full = std::make_unique<GlMesh>();
    held.full->Upload(data, scratch_);
  }
  void UploadPackedMesh(uint32_t mesh, const PackedMesh& data) override {
    GlChunkMesh& held = meshes_.at(mesh);
    held.full.reset();
    if (!held.packed) held.packed = std::make_unique<GlPackedMesh>(quadIndices_);
    held.packed->Upload(data.vertices);
  }
  void DestroyMesh(uint32_t mesh) override { meshes_.erase(mesh); }

  TextureId CreateTexture(const Image& image, const TextureOptions& options) override;
  void DestroyTexture(TextureId texture) override {
    const GLuint name = texture;
    glDeleteTextures(1, &name);
  }
  uintptr_t NativeTexture(TextureId texture) const override { return texture; }

  void DrawToWindow(const FrameParams& frame) override {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Draw(frame);
  }
  void DrawToImage(const FrameParams& frame, Image& out) override {
    target_.Bind(frame.width, frame.height);
    Draw(frame);
    target_.ReadBack(out);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  void ReleaseOffscreen() override { target_.Release(); }

 private:
  void Draw(const FrameParams& frame);
  void DrawSky(const FrameParams& frame, const glm::mat4& viewProjection);
  void DrawMeshes(const FrameParams& frame, const glm::mat4& viewProjection);

  // Uses `program` with the frame's values when it is not the one in use.
  void UseBlockProgram(const GlProgram* program, const FrameParams& frame, const glm::mat4& viewProjection);

  // packedBeforeFog_ leaves the fog out, for meshes that lie wholly before its start.
  std::unique_ptr<GlProgram> sky_, block_, packed_, packedBeforeFog_;
  // Looked up once: they are set for every draw or every change of program.
  struct PackedUniforms {
    GLint offset = -1, tints = -1;
  };
  GLint blockOffset_ = -1;
  // Quads drawn between flushes of the mesh pass; 0: the frame goes to the GPU whole.
  uint32_t flushQuads_ = 0;
  std::unordered_map<const GlProgram*, PackedUniforms> packedUniforms_;
  const GlProgram* inUse_ = nullptr;
  GLuint emptyVao_ = 0;
  GLuint quadIndices_ = 0;  // the quad pattern for every packed mesh
  std::unordered_map<uint32_t, GlChunkMesh> meshes_;
  uint32_t lastMesh_ = 0;
  std::vector<uint16_t> scratch_;
  GlTarget target_;
};

TextureId GlBackend::CreateTexture(const Image& image, const TextureOptions& options) {
  Image flipped = image;  // GL's first row is v = 0, the bottom of the picture
  FlipRows(flipped);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               flipped.pixels.data());
  const int levels = MipLevelsFor(image, std::max(options.mipLevels, 1));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  if (levels > 1) glGenerateMipmap(GL_TEXTURE_2D);
  const GLint minFilter = options.pointFiltering ? (levels > 1 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                                                 : (levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, options.pointFiltering ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

void GlBackend::Draw(const FrameParams& frame) {
  // Drawn relative to the camera, so far from the origin positions keep their precision.
  Camera centred = frame.camera;
  centred.position = glm::vec3(0.0f);
  const glm::mat4 viewProjection = centred.ViewProjection();
  glViewport(0, 0, frame.width, frame.height);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The sky last, on the far plane behind everything, so only the pixels no block covers
  // pay for it.
  if (frame.world) {
    DrawMeshes(frame, viewProjection);
    DrawSky(frame, viewProjection);
  }
  glBindVertexArray(0);
  if (frame.overlay) (*frame.overlay)(frame.width, frame.height);
}

void GlBackend::DrawSky(const FrameParams& frame, const glm::mat4& viewProjection) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  sky_->Use();
  sky_->ApplyGlobals(frame.globals);
  sky_->SetMatrix("u_inverseViewProjection", glm::inverse(viewProjection));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlBackend::DrawMeshes(const FrameParams& frame, const glm::mat4& viewProjection) {
  if (frame.draws.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  // Faces are wound clockwise seen from outside in the world's left-handed frame.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  inUse_ = nullptr;
  uint32_t quadsSinceFlush = 0;
  for (const DrawCall& draw : frame.draws) {
    const GlChunkMesh& mesh = meshes_.at(draw.mesh);
    const glm::vec3 offset = draw.offset - frame.camera.position;
    if (draw.packed && mesh.packed) {
      const GlProgram* program = draw.beforeFog ? packedBeforeFog_.get() : packed_.get();
      UseBlockProgram(program, frame, viewProjection);
      glUniform3fv(packedUniforms_.at(program).offset, 1, &offset.x);
      mesh.packed->Draw(draw.first, draw.count);
      quadsSinceFlush += draw.count;
    } else if (!draw.packed && mesh.full) {
      UseBlockProgram(block_.get(), frame, viewProjection);
      glUniform3fv(blockOffset_, 1, &offset.x);
      mesh.full->Draw();
      quadsSinceFlush += mesh.full->quadCount();
    }
    if (flushQuads_ > 0 && quadsSinceFlush >= flushQuads_) {
      glFlush();
      quadsSinceFlush = 0;
    }
  }
}

void GlBackend::UseBlockProgram(const GlProgram* program, const FrameParams& frame, const glm::mat4& viewProjection) {
  if (inUse_ == program) return;
  inUse_ = program;
  program->Use();
  program->ApplyGlobals(frame.globals);
  program->SetMatrix("u_viewProjection", viewProjection);
  const auto packed = packedUniforms_.find(program);
  if (packed != packedUniforms_.end() && !frame.tints.empty())
    glUniform3fv(packed->second.tints, GLsizei(std::min(frame.tints.size(), kMaxTints)), &frame.tints[0].x);
}

}  // namespace

std::unique_ptr<Renderer> Renderer::CreateOpenGl(const std::filesystem::path& shaderDir, GlFlavor flavor) {
  return std::make_unique<Renderer>(std::make_unique<GlBackend>(shaderDir, flavor));
}

}  // namespace oak::gfx
