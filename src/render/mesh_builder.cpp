#include "render/mesh_builder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "render/section_graph.h"

namespace oak {

using namespace light_grid;

namespace {

using TextureMap = TextureMapper::TextureMap;
using Face = TextureMap::Face;

// One side of a block. Corners a, b, c, d are offsets from the block's lower corner; the
// light layer is the slab of cells just outside the face (axis 0 x, 1 y, 2 z).
struct BlockSide {
  Vec3i neighbour;
  std::array<Vec3i, 4> corners;
  glm::vec3 normal;
  Face TextureMap::*face;
  int axis;
};

// Emission order: right, left, top, bottom, front, back. It is also the packed form's
// order of directions, so a side's index is its direction there.
constexpr int kFaceCount = 6;
constexpr int kTopSide = 2;
constexpr int kBottomSide = 3;
const std::array<BlockSide, kFaceCount> kFaces = {{
    {{1, 0, 0}, {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}}, {1, 0, 0}, &TextureMap::right, 0},
    {{-1, 0, 0}, {{{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}}, {-1, 0, 0}, &TextureMap::left, 0},
    {{0, 1, 0}, {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}}, {0, 1, 0}, &TextureMap::top, 1},
    {{0, -1, 0}, {{{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}}, {0, -1, 0}, &TextureMap::bottom, 1},
    {{0, 0, 1}, {{{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}}, {0, 0, 1}, &TextureMap::front, 2},
    {{0, 0, -1}, {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}}, {0, 0, -1}, &TextureMap::back, 2},
}};
static_assert(kFaceCount == gfx::kFaceDirectionCount);

constexpr int ClampY(int y) { return std::clamp(y, 0, kChunkHeight - 1); }

// Floor of the mean of the four cells of the face's light layer that touch the corner
// (cx, cy, cz) (chunk-local block corner). At the bottom and top of the world the two
// rows of y coincide.
uint8_t VertexLight(const LightWorkspace& grid, const BlockSide& face, Vec3i block, Vec3i corner) {
  const int gx = corner.x + kChunkSize;
  const int gz = corner.z + kChunkSize;
  int sum = 0;
  switch (face.axis) {
    case 0: {
      const int layer = block.x + kChunkSize + face.neighbour.x;
      for (int y : {ClampY(corner.y - 1), ClampY(corner.y)})
        sum += grid.Light(layer, y, gz - 1) + grid.Light(layer, y, gz);
      break;
    }
    case 1: {
      const int layer = ClampY(block.y + face.neighbour.y);
      sum = grid.Light(gx - 1, layer, gz - 1) + grid.Light(gx - 1, layer, gz) + grid.Light(gx, layer, gz - 1) +
            grid.Light(gx, layer, gz);
      break;
    }
    default: {
      const int layer = block.z + kChunkSize + face.neighbour.z;
      for (int y : {ClampY(corner.y - 1), ClampY(corner.y)})
        sum += grid.Light(gx - 1, y, layer) + grid.Light(gx, y, layer);
      break;
    }
  }
  return uint8_t(sum / 4);
}

// The same four cells as VertexLight, as offsets in the light grid from the block's own
// cell. Away from the world's bottom and top row nothing is clamped, so a corner's light
// is four reads at fixed offsets: [side][corner][cell].
using LightCells = std::array<std::array<std::array<int, 4>, 4>, kFaceCount>;
LightCells MakeLightCells() {
  LightCells cells{};
  for (size_t k = 0; k < kFaces.size(); ++k) {
    const BlockSide& side = kFaces[k];
    for (size_t i = 0; i < 4; ++i) {
      const Vec3i c = side.corners[i];
      // Two steps on each of the two axes across the side, the side's own axis fixed.
      std::array<int, 2> dx{c.x - 1, c.x}, dy{c.y - 1, c.y}, dz{c.z - 1, c.z};
      if (side.axis == 0) dx = {side.neighbour.x, side.neighbour.x};
      if (side.axis == 1) dy = {side.neighbour.y, side.neighbour.y};
      if (side.axis == 2) dz = {side.neighbour.z, side.neighbour.z};
      size_t n = 0;
      for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
          const int ox = side.axis == 0 ? dx[0] : dx[size_t(a)];
          const int oy = side.axis == 0 ? dy[size_t(a)] : (side.axis == 1 ? dy[0] : dy[size_t(b)]);
          const int oz = side.axis == 2 ? dz[0] : dz[size_t(b)];
          cells[k][i][n++] = ox * kStrideX + oy * kStrideY + oz * kStrideZ;
        }
    }
  }
  return cells;
}
const LightCells kLightCells = MakeLightCells();

// Eight cells at once: one byte a cell, in the order of memory on either byte order.
constexpr uint64_t kLowBits = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;
uint64_t Load8(const BlockId* cells) {
  uint64_t word;
  std::memcpy(&word, cells, sizeof word);
  return word;
}
// 1 in each byte whose cell is see-through (ids 128 and above).
uint64_t SeeThrough8(const BlockId* cells) { return (Load8(cells) >> 7) & kLowBits; }
// 0xFF in each byte whose cell is not air: exact per byte, so no carry crosses a byte.
uint64_t NotAir8(const BlockId* cells) {
  const uint64_t notAir = ~Load8(cells);  // a byte is zero where the cell is air
  const uint64_t nonZero = (((notAir & ~kHighBits) + ~kHighBits) | notAir) & kHighBits;
  return (nonZero >> 7) * 0xFF;
}

// The set bits of a word of open-side bytes. The baseline x86-64 target has no popcount
// instruction, and std::popcount is then a library call per word.
size_t CountBits8(uint64_t word) {
  uint64_t x = word - ((word >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return size_t((x * kLowBits) >> 56);
}

bool IsWhole(float v, float hi) { return v >= 0.0f && v <= hi && std::floor(v) == v; }

}  // namespace

// What the build needs of each block id, looked up once a build rather than once a cell.
struct MeshBuilder::Looks {
  explicit Looks(const TextureMapper& textureMapper) {
    for (const auto& [id, map] : textureMapper.map) look[id] = &map;
    for (size_t id = 0; id < missing.size(); ++id) missing[id] = id != BlockTypes::AIR && !look[id];
    int first = 0;
    while (first < 128 && look[size_t(first)]) ++first;
    belowFirstMissing = uint64_t(128 - first) * kLowBits;
    tint.fill(-1);
  }
  // The tint and uv words of `id`, whose first face starts at vertex v; false when the
  // packed form cannot hold them (a uv between atlas corners, too many tints).
  bool Learn(BlockId id, uint32_t v) {
    const TextureMap& map = *look[id];
    for (size_t k = 0; k < kFaces.size(); ++k) {
      const Face& face = map.*kFaces[k].face;
      const std::array<glm::vec2, 4> uvs = {face.bl, face.tl, face.tr, face.br};
      for (size_t i = 0; i < 4; ++i) {
        if (!IsWhole(uvs[i].x, 65535.0f) || !IsWhole(uvs[i].y, 65535.0f)) return false;
        uvWords[id][k][i] = uint32_t(uvs[i].x) | uint32_t(uvs[i].y) << 16;
      }
    }
    const size_t known = packed->tints.size();
    const Rgba8 c = map.defaultColor;
    const std::optional<uint32_t> index = packed->tints.IndexOf(glm::u8vec3(c.r, c.g, c.b));
    if (!index) return false;
    if (packed->tints.size() > known) packed->firstUse.push_back(v);
    tint[id] = int(*index);
    return true;
  }
  // True when each of the eight cells is air or below the first id without a look: most
  // words of a chunk, checked without a lookup per cell.
  bool AllHaveLooks8(const BlockId* cells, uint64_t notAir) const {
    const uint64_t solid = Load8(cells) & notAir;  // air reads as id 0
    return ((solid | (solid + belowFirstMissing)) & kHighBits) == 0;
  }
  std::array<const TextureMap*, 256> look{};
  std::array<bool, 256> missing{};  // not air and without a look: the build fails
  // 128 - (the first id without a look, at most 128) in every byte; ids below it have looks.
  uint64_t belowFirstMissing = 0;
  // For packing, once an id's first face is met (Learn): the mesh's own tint of its colour,
  // -1 before, and the uv words of its sides' corners in emission order.
  std::array<int, 256> tint{};
  std::array<std::array<std::array<uint32_t, 4>, kFaceCount>, 256> uvWords;
  gfx::PrepackedMesh* packed = nullptr;
  // False once a face cannot be packed here (a uv off the atlas grid, too many tints):
  // the finished mesh is then packed the general way, which says why.
  bool packable = true;
};

ChunkMesh MeshBuilder::Build(const ChunkNeighbourhood& chunkMap, const TextureMapper& textureMapper,
                             BuildOptions options) {
  light.Gather(chunkMap);
  light.ComputeLight(chunkMap);
  Looks looks(textureMapper);
  std::array<bool, kChunkHeight> layerOpen{};
  const size_t faces = MarkOpenSides(looks, layerOpen);
  ChunkMesh mesh;
  mesh.positions.resize(4 * faces);
  mesh.normals.resize(4 * faces);
  mesh.uv0.resize(4 * faces);
  mesh.colors.resize(4 * faces);
  mesh.indices.resize(6 * faces);
  // Past 16-bit indices the packed form refuses the mesh; the general packing says so.
  const bool pack = options.prepackForGpu && 4 * faces <= gfx::kMaxPackedVertices;
  if (pack) {
    mesh.packed.done = true;
    mesh.packed.failure.reset();
    packedFaces.resize(4 * faces);
    looks.packed = &mesh.packed;
  }
  EmitFaces(looks, layerOpen, mesh, pack);
  mesh.fitsInt16Indices = mesh.positions.size() <= 65536;
  mesh.sections = ConnectSections(chunkMap[1][1]->GetBlocks());
  if (pack && looks.packable) {
    gfx::GroupFaces(packedFaces, mesh.packed.packed);
  } else if (options.prepackForGpu) {
    PrepackForGpu(mesh);
  }
  packedFaces.clear();
  return mesh;
}

// Returns the number of faces; fills openSides and marks the layers that have any.
size_t MeshBuilder::MarkOpenSides(const Looks& looks, std::array<bool, kChunkHeight>& layerOpen) {
  openSides.resize(size_t(kChunkVolume));
  size_t faces = 0;
  bool missing = false;
  for (int x = 0; x < kChunkSize; ++x) {
    for (int y = 0; y < kChunkHeight; ++y) {
      // Above the top and below the bottom of the world is open air (the grid's padding
      // there is solid); sideways the grid holds the neighbour chunks' blocks.
      const uint64_t forced =
          (y == kChunkHeight - 1 ? kLowBits << kTopSide : 0) | (y == 0 ? kLowBits << kBottomSide : 0);
      const BlockId* row = &light.blocks[size_t(Index(x + kChunkSize, y, kChunkSize))];
      uint8_t* out = &openSides[size_t(BlockIndex(x, y, 0))];
      uint64_t any = 0;
      for (int z = 0; z < kChunkSize; z += 8) {
        const BlockId* c = row + z;
        const uint64_t notAir = NotAir8(c);
        const uint64_t sides = (SeeThrough8(c + kStrideX) | SeeThrough8(c - kStrideX) << 1 |
                                SeeThrough8(c + kStrideY) << 2 | SeeThrough8(c - kStrideY) << 3 |
                                SeeThrough8(c + kStrideZ) << 4 | SeeThrough8(c - kStrideZ) << 5 | forced) &
                               notAir;
        std::memcpy(out + z, &sides, sizeof sides);
        faces += CountBits8(sides);
        any |= sides;
        if (!looks.AllHaveLooks8(c, notAir))
          for (int i = 0; i < 8; ++i) missing |= looks.missing[c[i]];
      }
      layerOpen[size_t(y)] = layerOpen[size_t(y)] || any != 0;
    }
  }
  if (missing) ThrowForMissingLook(looks);
  return faces;
}

// The first block without a look in the order faces are made names the failure.
void MeshBuilder::ThrowForMissingLook(const Looks& looks) const {
  for (int z = 0; z < kChunkSize; ++z)
    for (int y = 0; y < kChunkHeight; ++y)
      for (int x = 0; x < kChunkSize; ++x) {
        const BlockId id = light.Block(x + kChunkSize, y, z + kChunkSize);
        if (looks.missing[id]) throw std::out_of_range("No texture for block id " + std::to_string(int(id)));
      }
  throw std::logic_error("a block without a look was seen but not found again");
}

void MeshBuilder::EmitFaces(Looks& looks, const std::array<bool, kChunkHeight>& layerOpen, ChunkMesh& mesh, bool pack) {
  size_t face = 0;
  for (int z = 0; z < kChunkSize; ++z) {
    for (int y = 0; y < kChunkHeight; ++y) {
      if (!layerOpen[size_t(y)]) continue;
      const bool clamped = y == 0 || y == kChunkHeight - 1;
      for (int x = 0; x < kChunkSize; ++x) {
        unsigned open = openSides[size_t(BlockIndex(x, y, z))];
        if (open == 0) continue;
        const size_t cell = size_t(Index(x + kChunkSize, y, z + kChunkSize));
        const BlockId id = light.blocks[cell];
        const TextureMap& look = *looks.look[id];
        const Vec3i block(x, y, z);
        for (; open != 0; open &= open - 1, ++face) {
          const int k = std::countr_zero(open);
          const BlockSide& side = kFaces[size_t(k)];
          std::array<uint8_t, 4> lights{};
          for (size_t i = 0; i < 4; ++i) {
            if (clamped) {
              lights[i] = VertexLight(light, side, block, block + side.corners[i]);
            } else {
              const std::array<int, 4>& cells = kLightCells[size_t(k)][i];
              const uint8_t* l = &light.light[cell];
              lights[i] = uint8_t((l[cells[0]] + l[cells[1]] + l[cells[2]] + l[cells[3]]) / 4);
            }
          }
          const size_t v = 4 * face;
          const Face& uv = look.*side.face;
          const std::array<glm::vec2, 4> uvs = {uv.bl, uv.tl, uv.tr, uv.br};
          const Rgba8 c = look.defaultColor;
          for (size_t i = 0; i < 4; ++i) {
            const Vec3i corner = block + side.corners[i];
            mesh.positions[v + i] = glm::vec3(float(corner.x), float(corner.y), float(corner.z));
            mesh.normals[v + i] = side.normal;
            mesh.uv0[v + i] = uvs[i];
            mesh.colors[v + i] = Rgba8{c.r, c.g, c.b, lights[i]};
          }
          const uint32_t n = uint32_t(v);
          const std::array<uint32_t, 6> quad = {n, n + 1, n + 2, n + 2, n + 3, n};
          std::copy(quad.begin(), quad.end(), mesh.indices.begin() + std::ptrdiff_t(6 * face));
          if (pack && looks.packable) PackFace(looks, id, k, v, mesh);
        }
      }
    }
  }
}

// The face's four vertices (v .. v + 3 of the mesh) as gfx::Prepack packs them; false
// when that needs the general packing.
bool MeshBuilder::PackFace(Looks& looks, BlockId id, int side, size_t v, const ChunkMesh& mesh) {
  if (looks.tint[id] < 0 && !looks.Learn(id, uint32_t(v))) return looks.packable = false;
  const uint32_t common = uint32_t(side) << 19 | uint32_t(looks.tint[id]) << 26;
  const std::array<uint32_t, 4>& uvWords = looks.uvWords[id][size_t(side)];
  for (size_t i = 0; i < 4; ++i) {
    const glm::vec3 p = mesh.positions[v + i];
    packedFaces[v + i].word0 =
        uint32_t(p.x) | uint32_t(p.z) << 5 | uint32_t(p.y) << 10 | uint32_t(mesh.colors[v + i].a) << 22 | common;
    packedFaces[v + i].word1 = uvWords[i];
  }
  return true;
}

}  // namespace oak
