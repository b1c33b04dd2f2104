#include "platform/gfx/packed_mesh.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

namespace oak::gfx {

namespace {

constexpr int kMaxX = 16, kMaxY = 256, kMaxZ = 16;
constexpr uint32_t kMaxLight = 15;
constexpr float kMaxUv = 65535.0f;

// The outward normals of the directions, in group order.
// clang-format off
constexpr std::array<glm::vec3, kFaceDirectionCount> kNormals = {
    glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0),
    glm::vec3(0, -1, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)};
// clang-format on
constexpr std::array<uint32_t, 6> kQuadPattern = {0, 1, 2, 2, 3, 0};

int DirectionOf(glm::vec3 normal) {
  for (int d = 0; d < kFaceDirectionCount; ++d)
    if (normal == kNormals[size_t(d)]) return d;
  return -1;
}

bool IsWhole(float v, float lo, float hi) { return v >= lo && v <= hi && std::floor(v) == v; }

// Checks one face (vertices 4f .. 4f + 3) and returns its direction, or the reason it
// cannot be packed or skipped by direction.
std::optional<std::string> CheckFace(const MeshView& mesh, size_t face, int& direction) {
  const size_t n = 4 * face;
  for (size_t i = 0; i < 6; ++i)
    if (mesh.indices[6 * face + i] != n + kQuadPattern[i])
      return fmt::format("face {} does not follow the quad index pattern", face);
  direction = DirectionOf(mesh.normals[n]);
  if (direction < 0) return fmt::format("vertex {} has a normal that is not along an axis", n);
  const int axis = direction / 2;
  for (size_t v = n; v < n + 4; ++v) {
    if (mesh.normals[v] != mesh.normals[n]) return fmt::format("the normals of face {} differ", face);
    // Skipping a direction is only safe when each face lies across its normal's axis.
    if (mesh.positions[v][axis] != mesh.positions[n][axis])
      return fmt::format("face {} is not flat across its normal", face);
  }
  const glm::vec3 a = mesh.positions[n], b = mesh.positions[n + 1], c = mesh.positions[n + 2];
  // Front faces are those whose (b - a) x (c - a) points along their normal; the culling by
  // direction relies on it.
  if (glm::dot(glm::cross(b - a, c - a), kNormals[size_t(direction)]) <= 0.0f)
    return fmt::format("face {} is wound against its normal", face);
  return std::nullopt;
}

std::optional<std::string> TintFailure(size_t v) {
  return fmt::format("vertex {} has a tint beyond the {} the palette holds", v, kMaxTints);
}

// The palette's index of a tint, remembering the last one asked for: the vertices of a
// face, and mostly of whole runs of faces, share their tint, and the palette's search is
// linear. A palette only ever grows at its end, so a remembered index stays right.
class TintLookup {
 public:
  explicit TintLookup(TintPalette& palette) : palette_(palette) {}
  std::optional<uint32_t> IndexOf(glm::u8vec3 rgb) {
    if (known_ && rgb == last_) return index_;
    const std::optional<uint32_t> index = palette_.IndexOf(rgb);
    if (index) {
      known_ = true;
      last_ = rgb;
      index_ = *index;
    }
    return index;
  }

 private:
  TintPalette& palette_;
  bool known_ = false;
  glm::u8vec3 last_{};
  uint32_t index_ = 0;
};

std::optional<std::string> PackVertex(const MeshView& mesh, size_t v, int direction, TintLookup& palette,
                                      std::vector<uint32_t>* firstUse, PackedVertex& out) {
  const glm::vec3 p = mesh.positions[v];
  if (!IsWhole(p.x, 0, kMaxX) || !IsWhole(p.y, 0, kMaxY) || !IsWhole(p.z, 0, kMaxZ))
    return fmt::format("vertex {} at ({}, {}, {}) is not a block corner of the chunk", v, p.x, p.y, p.z);
  const glm::vec2 uv = mesh.uv0[v];
  if (!IsWhole(uv.x, 0, kMaxUv) || !IsWhole(uv.y, 0, kMaxUv))
    return fmt::format("vertex {} has uv ({}, {}) between atlas cell corners", v, uv.x, uv.y);
  const glm::u8vec4 color = mesh.colors[v];
  if (color.a > kMaxLight) return fmt::format("vertex {} has light {} above {}", v, int(color.a), kMaxLight);
  const std::optional<uint32_t> tint = palette.IndexOf(glm::u8vec3(color));
  if (!tint) return TintFailure(v);
  if (firstUse && *tint == firstUse->size()) firstUse->push_back(uint32_t(v));
  out.word0 = uint32_t(p.x) | uint32_t(p.z) << 5 | uint32_t(p.y) << 10 | uint32_t(direction) << 19 |
              uint32_t(color.a) << 22 | *tint << 26;
  out.word1 = uint32_t(uv.x) | uint32_t(uv.y) << 16;
  return std::nullopt;
}

}  // namespace

int SectionOfFace(int direction, float plane, float lowestY) {
  // The cell a face is seen from: above a top face (its plane), below a bottom face.
  float cellY = lowestY;
  if (direction == 2) cellY = plane;
  if (direction == 3) cellY = plane - 1.0f;
  // Written so that NaN lands at 0: the face is refused later, this only must not overflow.
  if (!(cellY >= 0.0f)) return 0;
  if (cellY >= 255.0f) return kSectionsPerColumn - 1;
  return int(cellY) / kSectionHeight;
}

std::optional<uint32_t> TintPalette::IndexOf(glm::u8vec3 rgb) {
  const auto it = std::find(tints_.begin(), tints_.end(), rgb);
  if (it != tints_.end()) return uint32_t(it - tints_.begin());
  if (tints_.size() == kMaxTints) return std::nullopt;
  tints_.push_back(rgb);
  colors_.push_back(glm::vec3(rgb) / 255.0f);
  return uint32_t(tints_.size() - 1);
}

void GroupFaces(const std::vector<PackedVertex>& meshOrder, PackedMesh& out) {
  const size_t faces = meshOrder.size() / 4;
  std::array<std::array<uint32_t, kSectionsPerColumn>, kFaceDirectionCount> counts{};
  out.groups = {};
  out.minY = 0.0f;
  out.maxY = 0.0f;
  if (faces > 0) out.minY = out.maxY = Unpack(meshOrder[0]).position.y;
  // The section of each face, kept for the second walk: the vertex words hold it only
  // spread over four heights.
  std::vector<uint8_t> sections(faces);
  for (size_t f = 0; f < faces; ++f) {
    const int d = int((meshOrder[4 * f].word0 >> 19) & 7u);
    const UnpackedVertex first = Unpack(meshOrder[4 * f]);
    const float plane = first.position[d / 2];
    float lowestY = first.position.y;
    out.maxY = std::max(out.maxY, lowestY);
    for (size_t i = 1; i < 4; ++i) {
      const float y = float((meshOrder[4 * f + i].word0 >> 10) & 511u);
      lowestY = std::min(lowestY, y);
      out.maxY = std::max(out.maxY, y);
    }
    out.minY = std::min(out.minY, lowestY);
    sections[f] = uint8_t(SectionOfFace(d, plane, lowestY));
    FaceGroup& group = out.groups[size_t(d)];
    group.minPlane = group.quadCount == 0 ? plane : std::min(group.minPlane, plane);
    group.maxPlane = group.quadCount == 0 ? plane : std::max(group.maxPlane, plane);
    ++group.quadCount;
    ++counts[size_t(d)][sections[f]];
  }
  // Direction-major, section-minor: the sections of one direction drawn together lie
  // side by side, so they go in one draw.
  std::array<std::array<uint32_t, kSectionsPerColumn>, kFaceDirectionCount> next{};
  uint32_t first = 0;
  for (int d = 0; d < kFaceDirectionCount; ++d) {
    out.groups[size_t(d)].firstQuad = first;
    for (int sec = 0; sec < kSectionsPerColumn; ++sec) {
      out.sectionStart[size_t(d)][size_t(sec)] = first;
      next[size_t(d)][size_t(sec)] = first;
      first += counts[size_t(d)][size_t(sec)];
    }
    out.sectionStart[size_t(d)][kSectionsPerColumn] = first;
  }
  out.vertices.resize(4 * faces);
  for (size_t f = 0; f < faces; ++f) {
    const size_t d = (meshOrder[4 * f].word0 >> 19) & 7u;
    const size_t to = 4 * size_t(next[d][sections[f]]++);
    std::copy_n(&meshOrder[4 * f], 4, &out.vertices[to]);
  }
}

// Packs with `palette`; with `firstUse`, records for every tint the palette gains the vertex
// that brought it. Every face is checked before any vertex, so the reason given is that of
// the first malformed face even when an earlier vertex is out of range too.
std::optional<std::string> Pack(const MeshView& mesh, TintPalette& palette, std::vector<uint32_t>* firstUse,
                                PackedMesh& out) {
  const size_t n = mesh.vertexCount();
  if (n > kMaxPackedVertices) return fmt::format("{} vertices are more than 16-bit indices name", n);
  if (n % 4 != 0 || mesh.indices.size() != n / 4 * 6)
    return fmt::format("{} vertices and {} indices are not whole quads", n, mesh.indices.size());
  const size_t faces = n / 4;
  std::vector<uint8_t> directions(faces);
  for (size_t f = 0; f < faces; ++f) {
    int d = 0;
    if (auto reason = CheckFace(mesh, f, d)) return reason;
    directions[f] = uint8_t(d);
  }
  std::vector<PackedVertex> meshOrder(n);
  TintLookup tints(palette);
  for (size_t v = 0; v < n; ++v)
    if (auto reason = PackVertex(mesh, v, directions[v / 4], tints, firstUse, meshOrder[v])) return reason;
  GroupFaces(meshOrder, out);
  return std::nullopt;
}

std::optional<std::string> PackMesh(const MeshView& mesh, TintPalette& palette, PackedMesh& out) {
  return Pack(mesh, palette, nullptr, out);
}

void Prepack(const MeshView& mesh, PrepackedMesh& out) {
  out.done = true;
  out.tints = TintPalette{};
  out.firstUse.clear();
  const size_t n = mesh.vertexCount();
  if (mesh.normals.size() != n || mesh.uv0.size() != n || mesh.colors.size() != n) {
    out.failure = "the mesh's attributes differ in length";
    return;
  }
  out.failure = Pack(mesh, out.tints, &out.firstUse, out.packed);
}

std::optional<std::string> FinishPack(PrepackedMesh& prepacked, TintPalette& palette) {
  // The local tints come in the order the packing met them, so adding them in that order
  // fills the palette as packing the mesh straight into it would have; a tint that no
  // longer fits is the first vertex that packing would have refused.
  std::array<uint32_t, kMaxTints> to{};
  bool same = true;
  const std::vector<glm::u8vec3>& tints = prepacked.tints.tints();
  for (size_t t = 0; t < tints.size(); ++t) {
    const std::optional<uint32_t> index = palette.IndexOf(tints[t]);
    if (!index) return TintFailure(prepacked.firstUse[t]);
    to[t] = *index;
    same = same && *index == t;
  }
  if (prepacked.failure) return prepacked.failure;
  if (!same)
    for (PackedVertex& vertex : prepacked.packed.vertices)
      vertex.word0 = (vertex.word0 & 0x03FFFFFFu) | to[vertex.word0 >> 26] << 26;
  return std::nullopt;
}

UnpackedVertex Unpack(PackedVertex vertex) {
  const uint32_t w = vertex.word0;
  const uint32_t direction = (w >> 19) & 7u;
  return {glm::vec3(float(w & 31u), float((w >> 10) & 511u), float((w >> 5) & 31u)),
          direction < kFaceDirectionCount ? kNormals[direction] : glm::vec3(0.0f),
          glm::vec2(float(vertex.word1 & 0xFFFFu), float(vertex.word1 >> 16)), w >> 26, (w >> 22) & 15u};
}

}  // namespace oak::gfx
