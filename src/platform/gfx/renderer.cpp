#include "platform/gfx/renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/gfx/detail/render_backend.h"
#include "platform/gfx/equirect.h"

namespace oak::gfx {

namespace {

constexpr size_t kFullVertexBytes = sizeof(glm::vec3) * 2 + sizeof(glm::vec2) + 4;

// Margin, in blocks, by which a direction is still drawn after the camera has crossed
// behind its nearest face plane; it only ever draws more.
constexpr float kFacingSlack = 1.0f / 64.0f;

// How far, in blocks, a chunk must lie past the end of the fog before it is left out, or
// short of its start before it is drawn without it. Its fragments' distances are computed
// in float relative to the camera, so a box just at a bound could still have fragments a
// rounding step across it.
constexpr float kFogSlack = 1.0f;

// Where block.frag's fog starts, as a fraction of _FogDistance (where it hides everything).
constexpr float kFogStart = 0.6f;

// The horizontal distances from `eye` to the nearest and the farthest point of the box's
// column: the fog goes by horizontal distance, so every fragment of the box lies between.
float NearestHorizontal(const Aabb& box, glm::vec3 eye) {
  const float dx = std::max({box.min.x - eye.x, 0.0f, eye.x - box.max.x});
  const float dz = std::max({box.min.z - eye.z, 0.0f, eye.z - box.max.z});
  return std::sqrt(dx * dx + dz * dz);
}

float FarthestHorizontal(const Aabb& box, glm::vec3 eye) {
  const float dx = std::max(std::abs(box.min.x - eye.x), std::abs(box.max.x - eye.x));
  const float dz = std::max(std::abs(box.min.z - eye.z), std::abs(box.max.z - eye.z));
  return std::sqrt(dx * dx + dz * dz);
}

// The chunk column's box, cut down to the height the mesh really has.
Aabb BoundsOf(Vec2i chunk, float minY, float maxY) {
  Aabb box = ChunkBounds(chunk);
  box.min.y = minY;
  box.max.y = maxY;
  return box;
}

// Whether some face of the group may turn towards the eye: a face whose outward normal
// points along +axis is seen only from beyond its plane, one along -axis from before it.
bool MayFaceEye(int direction, const FaceGroup& group, glm::vec3 origin, glm::vec3 eye) {
  const int axis = direction / 2;
  if (direction % 2 == 0) return eye[axis] > origin[axis] + group.minPlane - kFacingSlack;
  return eye[axis] < origin[axis] + group.maxPlane + kFacingSlack;
}

}  // namespace

struct Renderer::DrawList {
  std::vector<DrawCall> draws;
  std::vector<std::pair<float, const ChunkEntry*>> visible;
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

void Renderer::SetChunkMesh(Vec2i chunk, uint64_t version, const MeshView& mesh, PrepackedMesh* prepacked) {
  auto it = chunks_.find(chunk);
  if (it != chunks_.end() && it->second.version == version) return;
  ValidateMesh(mesh);
  std::optional<std::string> whyFull;
  PrepackedMesh& pack = prepacked && prepacked->done ? *prepacked : packScratch_;
  if (!packedMeshes_) {
    whyFull = "the packed form is turned off";
  } else {
    if (&pack == &packScratch_) Prepack(mesh, packScratch_);
    whyFull = FinishPack(pack, tints_);
  }
  if (it == chunks_.end()) {
    it = chunks_.emplace(chunk, ChunkEntry{}).first;
    it->second.mesh = backend_->CreateMesh();
  }
  ChunkEntry& entry = it->second;
  entry.version = version;
  entry.vertices = mesh.vertexCount();
  entry.indices = mesh.indices.size();
  if (!whyFull) {
    backend_->UploadPackedMesh(entry.mesh, pack.packed);
    entry.packed = true;
    entry.groups = pack.packed.groups;
    entry.bounds = BoundsOf(chunk, pack.packed.minY, pack.packed.maxY);
    entry.vertexBytes = entry.vertices * sizeof(PackedVertex);
    entry.indexBytes = 0;
    Log::Debugf("Chunk {} packed: {} vertices of {} bytes", ToString(chunk), entry.vertices, sizeof(PackedVertex));
  } else {
    backend_->UploadMesh(entry.mesh, mesh);
    entry.packed = false;
    float minY = 0.0f, maxY = 0.0f;
    if (!mesh.positions.empty()) {
      const auto [lo, hi] = std::minmax_element(mesh.positions.begin(), mesh.positions.end(),
                                                [](glm::vec3 a, glm::vec3 b) { return a.y < b.y; });
      minY = lo->y;
      maxY = hi->y;
    }
    entry.bounds = BoundsOf(chunk, minY, maxY);
    entry.vertexBytes = entry.vertices * kFullVertexBytes;
    entry.indexBytes = entry.indices * (ChooseIndexWidth(entry.vertices) == IndexWidth::Bits16 ? 2 : 4);
    if (packedMeshes_) Log::Warningf("Chunk {} keeps the full vertex format: {}", ToString(chunk), *whyFull);
  }
  ++stats_.meshUploads;
}

MeshMemory Renderer::meshMemory() const {
  MeshMemory memory;
  for (const auto& [chunk, entry] : chunks_) {
    ++memory.chunks;
    memory.packedChunks += entry.packed ? 1 : 0;
    memory.vertices += entry.vertices;
    memory.vertexBytes += entry.vertexBytes;
    memory.indexBytes += entry.indexBytes;
  }
  return memory;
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

Renderer::FogRange Renderer::FogRangeOf() const {
  constexpr float kNever = std::numeric_limits<float>::infinity();
  const auto fog = globals_.floats.find("_FogDistance");
  if (!packedMeshes_ || fog == globals_.floats.end()) return {kNever, -kNever};
  // Nearer than the fog's start a fragment's fog weight is exactly 0, so the shader that
  // leaves the fog out gives the same bits. Past its end a fragment takes the sky's colour
  // along its own ray, which is what the sky drawn behind gives that pixel, so a chunk
  // wholly past it changes no pixel; but not while the sky shows the backdrop picture.
  const FogRange range{fog->second + kFogSlack, kFogStart * fog->second - kFogSlack};
  const auto backdrop = globals_.floats.find("_BackdropWeight");
  if (backdrop != globals_.floats.end() && backdrop->second > 0.0f) return {kNever, range.clearTo};
  return range;
}

void Renderer::CollectVisible(const Camera& camera, DrawList& list) {
  const Frustum frustum(camera.ViewProjection());
  list.draws.clear();
  list.visible.clear();
  stats_.meshesCulled = 0;
  stats_.meshesBeyondFog = 0;
  stats_.meshesBeforeFog = 0;
  const FogRange fog = FogRangeOf();
  for (const auto& [chunk, entry] : chunks_) {
    if (entry.indices == 0) continue;
    if (!frustum.Intersects(entry.bounds)) {
      ++stats_.meshesCulled;
      continue;
    }
    if (NearestHorizontal(entry.bounds, camera.position) >= fog.hiddenFrom) {
      ++stats_.meshesBeyondFog;
      continue;
    }
    const glm::vec3 centre = (entry.bounds.min + entry.bounds.max) * 0.5f - camera.position;
    list.visible.emplace_back(centre.x * centre.x + centre.z * centre.z, &entry);
  }
  // Near chunks first, so the depth test turns away most of what lies behind them; the
  // key ties only for chunks at the same distance, which the origin then orders.
  std::sort(list.visible.begin(), list.visible.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return std::tie(a.second->bounds.min.x, a.second->bounds.min.z) <
           std::tie(b.second->bounds.min.x, b.second->bounds.min.z);
  });
  stats_.drawCalls = 0;
  stats_.trianglesSubmitted = 0;
  for (const auto& [key, entry] : list.visible) {
    if (!entry->packed) continue;
    const bool beforeFog = FarthestHorizontal(entry->bounds, camera.position) <= fog.clearTo;
    stats_.meshesBeforeFog += beforeFog ? 1 : 0;
    AddDraws(*entry, camera.position, beforeFog, list);
  }
  for (const auto& [key, entry] : list.visible)
    if (!entry->packed) AddDraws(*entry, camera.position, false, list);
  stats_.meshesDrawn = int(list.visible.size());
}

void Renderer::AddDraws(const ChunkEntry& entry, glm::vec3 eye, bool beforeFog, DrawList& list) {
  const glm::vec3 origin(entry.bounds.min.x, 0.0f, entry.bounds.min.z);
  if (!entry.packed) {
    list.draws.push_back({entry.mesh, origin, false, 0, 0, false});
    ++stats_.drawCalls;
    stats_.trianglesSubmitted += int64_t(entry.indices / 3);
    return;
  }
  // Groups lie one after the other, so neighbouring groups that both face the eye go in
  // one draw.
  for (int d = 0; d < kFaceDirectionCount; ++d) {
    const FaceGroup& group = entry.groups[size_t(d)];
    if (group.quadCount == 0 || !MayFaceEye(d, group, origin, eye)) continue;
    DrawCall* last = list.draws.empty() ? nullptr : &list.draws.back();
    if (last && last->mesh == entry.mesh && last->packed && last->first + last->count == group.firstQuad) {
      last->count += group.quadCount;
    } else {
      list.draws.push_back({entry.mesh, origin, true, group.firstQuad, group.quadCount, beforeFog});
      ++stats_.drawCalls;
    }
    stats_.trianglesSubmitted += 2 * int64_t(group.quadCount);
  }
}

void Renderer::DrawFrame(int width, int height) {
  const bool covered = std::exchange(worldCovered_, false);
  if (width <= 0 || height <= 0) return;  // minimised window
  camera_.aspect = float(width) / float(height);
  DrawList list;
  if (covered) {
    stats_.meshesDrawn = stats_.meshesCulled = stats_.meshesBeyondFog = stats_.meshesBeforeFog = 0;
    stats_.drawCalls = stats_.trianglesSubmitted = 0;
  } else {
    CollectVisible(camera_, list);
  }
  backend_->DrawToWindow(
      {camera_, globals_, list.draws, tints_.colors(), width, height, overlay_ ? &overlay_ : nullptr, !covered});
}

Image Renderer::RenderToImage(int width, int height, bool withOverlay) {
  Camera camera = camera_;
  camera.aspect = float(width) / float(height);
  DrawList list;
  CollectVisible(camera, list);
  Image out;
  const auto* overlay = withOverlay && overlay_ ? &overlay_ : nullptr;
  backend_->DrawToImage({camera, globals_, list.draws, tints_.colors(), width, height, overlay, true}, out);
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
    backend_->DrawToImage({camera, globals_, list.draws, tints_.colors(), faceSize, faceSize, nullptr, true}, face);
    AccumulateEquirectFace(CubeFace(f), face, out);
  }
  backend_->ReleaseOffscreen();
  return out;
}

}  // namespace oak::gfx
