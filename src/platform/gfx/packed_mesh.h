#pragma once
// The compact form of a block mesh on the GPU: eight bytes a vertex, from which the block
// shader derives position, normal, uv and colour. A mesh is packed only when every vertex
// comes back exactly as it was given; otherwise PackMesh says why and the caller keeps the
// full format for that mesh.
//
// Faces are regrouped by direction so that a direction facing away from the camera can be
// skipped as a whole, and within a direction by section (sections.h) so that a section
// hidden behind solid ground can be skipped; every face keeps the quad pattern
// (n, n+1, n+2), (n+2, n+3, n), so all packed meshes share one index buffer.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/gfx/mesh_data.h"
#include "platform/gfx/sections.h"

namespace oak::gfx {

// Face directions in the order of the packed groups: +x, -x, +y, -y, +z, -z.
constexpr int kFaceDirectionCount = 6;

// Word 0: x (bits 0-4), z (5-9), y (10-18), direction (19-21), light (22-25), tint (26-31).
// Word 1: uv corner in atlas cell units, u (bits 0-15), v (16-31).
struct PackedVertex {
  uint32_t word0 = 0;
  uint32_t word1 = 0;
};
static_assert(sizeof(PackedVertex) == 8, "the block shader reads two 32-bit words a vertex");

// A shared index buffer names vertices with 16 bits, so a packed mesh has at most this many.
constexpr size_t kMaxPackedVertices = 65536;
constexpr size_t kMaxPackedQuads = kMaxPackedVertices / 4;
constexpr size_t kMaxTints = 64;

// The faces of one direction: quads [firstQuad, firstQuad + quadCount) of the packed
// vertices, lying on planes minPlane..maxPlane along the direction's axis (chunk-local).
struct FaceGroup {
  uint32_t firstQuad = 0;
  uint32_t quadCount = 0;
  float minPlane = 0.0f;
  float maxPlane = 0.0f;
};

// The section a face is drawn for is that of the see-through cell it faces, the cell a
// ray must cross to see it: one above a top face, one below a bottom face, beside a side.
// Side faces at the column's edge face a cell of the neighbouring column's section.
// Returns 0..kSectionsPerColumn - 1; faces at the world's top and bottom keep the section
// they lie on.
int SectionOfFace(int direction, float plane, float lowestY);

// For each direction, the first quad of each section's faces, and its end:
// section s of direction d is [sectionStart[d][s], sectionStart[d][s + 1]).
using SectionStarts = std::array<std::array<uint32_t, kSectionsPerColumn + 1>, kFaceDirectionCount>;

struct PackedMesh {
  std::vector<PackedVertex> vertices;  // four a face, grouped by direction, then by section
  std::array<FaceGroup, kFaceDirectionCount> groups{};
  SectionStarts sectionStart{};
  float minY = 0.0f, maxY = 0.0f;  // the real height range of the vertices
};

// Block tints by index, shared by every packed mesh of a renderer (the shader reads them
// as one uniform array). Tints are only added, so an index stays valid for the palette's life.
class TintPalette {
 public:
  // The index of `rgb`, added when new; none when the palette is full.
  std::optional<uint32_t> IndexOf(glm::u8vec3 rgb);
  const std::vector<glm::vec3>& colors() const { return colors_; }  // bytes / 255
  const std::vector<glm::u8vec3>& tints() const { return tints_; }
  size_t size() const { return tints_.size(); }

 private:
  std::vector<glm::u8vec3> tints_;
  std::vector<glm::vec3> colors_;
};

// Fills `out` from faces packed in mesh order (four vertices a face, as the block shader
// reads them): the faces regrouped by direction, then section, each group in mesh order,
// with the groups, section starts and height range. The vertices must be whole quads of
// a valid direction; PackMesh checks that before it groups.
void GroupFaces(const std::vector<PackedVertex>& meshOrder, PackedMesh& out);

// Packs a validated mesh into `out`. Returns none on success, else the reason why the
// mesh cannot be packed exactly (the first offending face or vertex); `out` is then
// unspecified. New tints of a mesh that fails may stay in the palette.
std::optional<std::string> PackMesh(const MeshView& mesh, TintPalette& palette, PackedMesh& out);

// A mesh packed away from the renderer's palette (on a worker, say): the tint bits index
// the mesh's own tints in the order the packing first met them. FinishPack moves them into
// the renderer's palette, so the palette and the vertices come out exactly as PackMesh
// would have made them had it been given the mesh at that moment.
struct PrepackedMesh {
  bool done = false;  // Prepack has run on this mesh
  PackedMesh packed;
  TintPalette tints;
  std::vector<uint32_t> firstUse;      // by local tint: the vertex that first had it
  std::optional<std::string> failure;  // why the mesh cannot be packed, as PackMesh says it
};

// Packs `mesh` with tints of its own; never throws for a malformed mesh (it then records
// a failure, and the renderer's validation reports it).
void Prepack(const MeshView& mesh, PrepackedMesh& out);

// Rewrites the tint bits to indices of `palette`, adding the tints it lacks. Returns none
// when `prepacked.packed` is ready to upload, else the reason PackMesh would have given.
std::optional<std::string> FinishPack(PrepackedMesh& prepacked, TintPalette& palette);

// The vertex as the shader unpacks it, for tests and tools.
struct UnpackedVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv0;
  uint32_t tint;
  uint32_t light;
};
UnpackedVertex Unpack(PackedVertex vertex);

}  // namespace oak::gfx
