#include "platform/gfx/renderer.h"

#include <vector>

#include "platform/gfx/detail/render_backend.h"
#include "platform/gfx/equirect.h"

namespace oak::gfx {

struct Renderer::DrawList {
  std::vector<DrawCall> draws;
};

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
  globals_.floats["_FogDistance"] = kDefaultFogDistance;
}

Renderer::~Renderer() {
  for (const auto& [chunk, entry] : chunks_) backend_->DestroyMesh(entry.mesh);
}

bool Renderer::isNull() const { return backend_->isNull(); }

TextureId Renderer::CreateTexture(const Image& image, const TextureOptions& options) {
  return backend_->CreateTexture(image, options);
}

void Renderer::DestroyTexture(TextureId texture) { backend_->DestroyTexture(texture); }

uintptr_t Renderer::NativeTextureHandle(TextureId texture) const { return backend_->NativeTexture(texture); }

void Renderer::SetChunkMesh(Vec2i chunk, uint64_t version, const MeshView& mesh) {
  auto it = chunks_.find(chunk);
  if (it != chunks_.end() && it->second.version == version) return;
  ValidateMesh(mesh);
  if (it == chunks_.end()) it = chunks_.emplace(chunk, ChunkEntry{version, backend_->CreateMesh()}).first;
  backend_->UploadMesh(it->second.mesh, mesh);
  it->second.version = version;
  ++stats_.meshUploads;
}

std::optional<uint64_t> Renderer::ChunkMeshVersion(Vec2i chunk) const {
  const auto it = chunks_.find(chunk);
  if (it == chunks_.end()) return std::nullopt;
  return it->second.version;
}

void Renderer::RemoveChunkMesh(Vec2i chunk) {
  const auto it = chunks_.find(chunk);
  if (it == chunks_.end()) return;
  backend_->DestroyMesh(it->second.mesh);
  chunks_.erase(it);
}

void Renderer::ClearChunkMeshes() {
  for (const auto& [chunk, entry] : chunks_) backend_->DestroyMesh(entry.mesh);
  chunks_.clear();
}

void Renderer::CollectVisible(const Camera& camera, DrawList& list) {
  const Frustum frustum(camera.ViewProjection());
  list.draws.clear();
  stats_.meshesCulled = 0;
  for (const auto& [chunk, entry] : chunks_) {
    const Aabb bounds = ChunkBounds(chunk);
    if (frustum.Intersects(bounds)) {
      list.draws.push_back({entry.mesh, bounds.min});
    } else {
      ++stats_.meshesCulled;
    }
  }
  stats_.meshesDrawn = int(list.draws.size());
}

void Renderer::DrawFrame(int width, int height) {
  if (width <= 0 || height <= 0) return;  // minimised window
  camera_.aspect = float(width) / float(height);
  DrawList list;
  CollectVisible(camera_, list);
  backend_->DrawToWindow({camera_, globals_, list.draws, width, height, overlay_ ? &overlay_ : nullptr});
}

Image Renderer::RenderToImage(int width, int height, bool withOverlay) {
  Camera camera = camera_;
  camera.aspect = float(width) / float(height);
  DrawList list;
  CollectVisible(camera, list);
  Image out;
  const auto* overlay = withOverlay && overlay_ ? &overlay_ : nullptr;
  backend_->DrawToImage({camera, globals_, list.draws, width, height, overlay}, out);
  backend_->ReleaseOffscreen();
  return out;
}

Image Renderer::Capture360(glm::vec3 position, int faceSize, int width, int height) {
  Image out(width, height);
  Image face;
  DrawList list;
  for (int f = 0; f < kCubeFaceCount; ++f) {
    const CubeFaceBasis& basis = FaceBasis(CubeFace(f));
    Camera camera = camera_;
    camera.position = position;
    camera.rotation = RotationFromBasis(basis.forward, basis.up);
    camera.fieldOfView = 90.0f;
    camera.aspect = 1.0f;
    CollectVisible(camera, list);
    backend_->DrawToImage({camera, globals_, list.draws, faceSize, faceSize, nullptr}, face);
    AccumulateEquirectFace(CubeFace(f), face, out);
  }
  backend_->ReleaseOffscreen();
  return out;
}

}  // namespace oak::gfx
