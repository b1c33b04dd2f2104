// The OpenGL backend (3.3 core or ES 3.0; the calls used are common to both).
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "platform/gfx/detail/gl_mesh.h"
#include "platform/gfx/detail/gl_program.h"
#include "platform/gfx/detail/gl_target.h"
#include "platform/gfx/detail/render_backend.h"
#include "platform/gfx/renderer.h"

namespace oak::gfx {

namespace {

std::unique_ptr<GlProgram> LoadProgram(const std::filesystem::path& dir, GlFlavor flavor, std::string_view name) {
  const std::string common = LoadShaderFile(dir, "common.glsl");
  const std::string base(name);
  return std::make_unique<GlProgram>(
      name, BuildShaderSource(flavor, ShaderStage::Vertex, common, LoadShaderFile(dir, base + ".vert")),
      BuildShaderSource(flavor, ShaderStage::Fragment, common, LoadShaderFile(dir, base + ".frag")));
}

int MipLevelsFor(const Image& image, int asked) {
  int levels = 1;
  for (int size = std::max(image.width, image.height); size > 1 && levels < asked; size /= 2) ++levels;
  return levels;
}

class GlBackend final : public RenderBackend {
 public:
  GlBackend(const std::filesystem::path& shaderDir, GlFlavor flavor)
      : sky_(LoadProgram(shaderDir, flavor, "sky")), block_(LoadProgram(shaderDir, flavor, "block")) {
    glGenVertexArrays(1, &emptyVao_);  // the sky's vertices come from gl_VertexID
  }
  ~GlBackend() override { glDeleteVertexArrays(1, &emptyVao_); }

  bool isNull() const override { return false; }

  uint32_t CreateMesh() override {
    meshes_.emplace(++lastMesh_, std::make_unique<GlMesh>());
    return lastMesh_;
  }
  void UploadMesh(uint32_t mesh, const MeshView& data) override { meshes_.at(mesh)->Upload(data, scratch_); }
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

  std::unique_ptr<GlProgram> sky_, block_;
  GLuint emptyVao_ = 0;
  std::unordered_map<uint32_t, std::unique_ptr<GlMesh>> meshes_;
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
  DrawSky(frame, viewProjection);
  DrawMeshes(frame, viewProjection);
  glBindVertexArray(0);
  if (frame.overlay) (*frame.overlay)(frame.width, frame.height);
}

void GlBackend::DrawSky(const FrameParams& frame, const glm::mat4& viewProjection) {
  glDisable(GL_DEPTH_TEST);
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
  block_->Use();
  block_->ApplyGlobals(frame.globals);
  block_->SetMatrix("u_viewProjection", viewProjection);
  for (const DrawCall& draw : frame.draws) {
    block_->SetVec3("u_chunkOffset", draw.offset - frame.camera.position);
    meshes_.at(draw.mesh)->Draw();
  }
}

}  // namespace

std::unique_ptr<Renderer> Renderer::CreateOpenGl(const std::filesystem::path& shaderDir, GlFlavor flavor) {
  return std::make_unique<Renderer>(std::make_unique<GlBackend>(shaderDir, flavor));
}

}  // namespace oak::gfx
