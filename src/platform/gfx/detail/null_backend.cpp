// The backend of tests and --headless runs: it keeps ids and sizes, and draws nothing.
#include <memory>

#include "platform/gfx/detail/render_backend.h"
#include "platform/gfx/renderer.h"

namespace oak::gfx {

namespace {
// Stands in for a GPU without needing a GL context. Uploads and draws discard their input, while
// ids and image sizes still behave as callers expect.
class NullBackend final : public RenderBackend {
 public:
  bool isNull() const override { return true; }
  // Ids count up from 1 and are not reused after DestroyMesh, matching the GL backend's mesh
  // numbering.
  uint32_t CreateMesh() override { return ++lastMesh_; }
  void UploadMesh(uint32_t, const MeshView&) override {}
  void UploadPackedMesh(uint32_t, const PackedMesh&) override {}
  void DestroyMesh(uint32_t) override {}
  TextureId CreateTexture(const Image&, const TextureOptions&) override { return ++lastTexture_; }
  void DestroyTexture(TextureId) override {}
  uintptr_t NativeTexture(TextureId) const override { return 0; }
  void DrawToWindow(const FrameParams&) override {}
  void DrawToImage(const FrameParams& frame, Image& out) override {
    // Only the size is made to match the frame; an image that already fits keeps its old pixels.
    if (out.width != frame.width || out.height != frame.height) out = Image(frame.width, frame.height);
  }
  void ReleaseOffscreen() override {}

 private:
  uint32_t lastMesh_ = 0;
  TextureId lastTexture_ = 0;
};
}  // namespace

std::unique_ptr<Renderer> Renderer::CreateNull() { return std::make_unique<Renderer>(std::make_unique<NullBackend>()); }

}  // namespace oak::gfx
