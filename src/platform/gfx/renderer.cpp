#include "platform/gfx/renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/common.hpp>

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

// The chunk column holding world cell coordinate c (x or z).
int ChunkOf(int c) { return c >= 0 ? c / 16 : -((-c + 15) / 16); }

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

// The same for the top or bottom faces of one section: they face cells of that section, so
// their planes lie within it (top faces on its cell floors, bottom faces on its cell tops).
bool MaySectionFaceEye(int direction, int section, float eyeY) {
  const float floor = float(kSectionHeight * section);
  if (direction == 2) return eyeY > floor - kFacingSlack;
  if (direction == 3) return eyeY < floor + float(kSectionHeight) + kFacingSlack;
  return true;
}

}  // namespace

struct Renderer::DrawList {
  std::vector<DrawCall> draws;
  std::vector<std::pair<float, const ChunkEntry*>> visible;
};

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
  globals_.floats["_FogDistance"] = kDefaultFogDistance;
}

Renderer::~Renderer() { ClearChunkMeshes(); }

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
    it->second.chunk = chunk;
    it->second.mesh = TakeMeshObject();
  }
  ChunkEntry& entry = it->second;
  // Counted again as it stands when this returns, also when an upload throws halfway.
  Count(entry, -1);
  struct Recount {
    Renderer& renderer;
    const ChunkEntry& entry;
    ~Recount() { renderer.Count(entry, 1); }
  } recount{*this, entry};
  entry.version = version;
  entry.vertices = mesh.vertexCount();
  entry.indices = mesh.indices.size();
  if (mesh.sections.empty()) entry.sections.fill(kAllFacesConnected);
  else std::copy(mesh.sections.begin(), mesh.sections.end(), entry.sections.begin());
  if (!whyFull) {
    backend_->UploadPackedMesh(entry.mesh, pack.packed);
    entry.packed = true;
    entry.groups = pack.packed.groups;
    entry.sectionStart = pack.packed.sectionStart;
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

uint32_t Renderer::TakeMeshObject() {
  if (spareMeshes_.empty()) {
    ++stats_.meshObjectsMade;
    return backend_->CreateMesh();
  }
  const uint32_t mesh = spareMeshes_.back();
  spareMeshes_.pop_back();
  return mesh;
}

void Renderer::Count(const ChunkEntry& entry, int sign) {
  const auto add = [sign](size_t& total, size_t amount) { total = sign > 0 ? total + amount : total - amount; };
  add(held_.packedChunks, entry.packed ? 1 : 0);
  add(held_.vertices, entry.vertices);
  add(held_.vertexBytes, entry.vertexBytes);
  add(held_.indexBytes, entry.indexBytes);
}

MeshMemory Renderer::meshMemory() const {
  MeshMemory memory = held_;
  memory.chunks = chunks_.size();
  memory.meshObjects = chunks_.size() + spareMeshes_.size();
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
  spareMeshes_.push_back(it->second.mesh);
  Count(it->second, -1);
  chunks_.erase(it);
}

void Renderer::ClearChunkMeshes() {
  for (const auto& [chunk, entry] : chunks_) backend_->DestroyMesh(entry.mesh);
  for (const uint32_t mesh : spareMeshes_) backend_->DestroyMesh(mesh);
  chunks_.clear();
  spareMeshes_.clear();
  held_ = {};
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
  stats_.meshesOccluded = 0;
  const FogRange fog = FogRangeOf();
  walked_ = WalkSections(camera, frustum);
  stats_.sectionsReached = walked_ ? walk_.reachedCount() : 0;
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
    const int64_t trianglesBefore = stats_.trianglesSubmitted;
    AddDraws(*entry, camera.position, beforeFog, list);
    if (walked_ && stats_.trianglesSubmitted == trianglesBefore) ++stats_.meshesOccluded;
    else stats_.meshesBeforeFog += beforeFog ? 1 : 0;
  }
  for (const auto& [key, entry] : list.visible)
    if (!entry->packed) AddDraws(*entry, camera.position, false, list);
  stats_.meshesDrawn = int(list.visible.size()) - stats_.meshesOccluded;
}

bool Renderer::WalkSections(const Camera& camera, const Frustum& frustum) {
  if (!openCell_ || !packedMeshes_ || chunks_.empty()) return false;
  const glm::vec3 eye = camera.position;
  // Every point the camera draws lies beyond the near plane, and its corners are the
  // farthest of it from the eye; the cells within that reach must all be see-through, for
  // a ray starting in a solid cell sees the faces behind it, and the walk starts from
  // every section they touch.
  const float tanHalf = std::tan(0.5f * camera.fieldOfView * 3.14159265f / 180.0f);
  const float reach =
      camera.nearPlane * std::sqrt(1.0f + tanHalf * tanHalf * (1.0f + camera.aspect * camera.aspect)) + 1.0f / 64.0f;
  const glm::ivec3 lo(glm::floor(eye - reach)), hi(glm::floor(eye + reach));
  if (!(eye.y - reach >= 0.0f && eye.y + reach < 256.0f) || hi.x - lo.x > 2 || hi.y - lo.y > 2 || hi.z - lo.z > 2)
    return false;
  std::vector<SectionWalk::Section> start;
  for (int x = lo.x; x <= hi.x; ++x)
    for (int y = lo.y; y <= hi.y; ++y)
      for (int z = lo.z; z <= hi.z; ++z) {
        if (!openCell_(x, y, z)) return false;
        start.push_back({Vec2i(ChunkOf(x), ChunkOf(z)), y / kSectionHeight});
      }
  // The walk only ever moves away from the camera, so it never needs a column beyond both
  // the held ones and the camera's.
  Vec2i min = start.front().chunk, max = min;
  for (const auto& [chunk, entry] : chunks_) {
    min = {std::min(min.x, chunk.x), std::min(min.y, chunk.y)};
    max = {std::max(max.x, chunk.x), std::max(max.y, chunk.y)};
  }
  for (const SectionWalk::Section& s : start) {
    min = {std::min(min.x, s.chunk.x), std::min(min.y, s.chunk.y)};
    max = {std::max(max.x, s.chunk.x), std::max(max.y, s.chunk.y)};
  }
  walk_.Reset(min, max - min + Vec2i(1, 1));
  for (const auto& [chunk, entry] : chunks_)
    if (entry.packed) walk_.SetColumn(chunk, entry.sections);
  walk_.Walk(frustum, eye, start);
  return true;
}

// A face is seen from the see-through cell it faces, which lies in its own section's
// place; a side face at the column's edge faces the neighbouring column's.
bool Renderer::SectionDrawn(Vec2i chunk, int direction, int section) const {
  if (!walked_ || walk_.Reached(chunk, section)) return true;
  if (direction == 2 || direction == 3) return false;
  const Vec2i across = direction == 0   ? Vec2i(chunk.x + 1, chunk.y)
                       : direction == 1 ? Vec2i(chunk.x - 1, chunk.y)
                       : direction == 4 ? Vec2i(chunk.x, chunk.y + 1)
                                        : Vec2i(chunk.x, chunk.y - 1);
  return walk_.Reached(across, section);
}

void Renderer::AddDraws(const ChunkEntry& entry, glm::vec3 eye, bool beforeFog, DrawList& list) {
  const glm::vec3 origin(entry.bounds.min.x, 0.0f, entry.bounds.min.z);
  if (!entry.packed) {
    list.draws.push_back({entry.mesh, origin, false, 0, 0, false});
    ++stats_.drawCalls;
    stats_.trianglesSubmitted += int64_t(entry.indices / 3);
    return;
  }
  // Ranges lie one after the other, direction by direction and section by section, so
  // neighbouring ranges that are both drawn go in one draw.
  for (int d = 0; d < kFaceDirectionCount; ++d) {
    const FaceGroup& group = entry.groups[size_t(d)];
    if (group.quadCount == 0 || !MayFaceEye(d, group, origin, eye)) continue;
    const auto& starts = entry.sectionStart[size_t(d)];
    for (int s = 0; s < kSectionsPerColumn; ++s) {
      const uint32_t first = starts[size_t(s)], count = starts[size_t(s) + 1] - first;
      if (count == 0 || !MaySectionFaceEye(d, s, eye.y) || !SectionDrawn(entry.chunk, d, s)) continue;
      DrawCall* last = list.draws.empty() ? nullptr : &list.draws.back();
      if (last && last->mesh == entry.mesh && last->packed && last->first + last->count == first) {
        last->count += count;
      } else {
        list.draws.push_back({entry.mesh, origin, true, first, count, beforeFog});
        ++stats_.drawCalls;
      }
      stats_.trianglesSubmitted += 2 * int64_t(count);
    }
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
