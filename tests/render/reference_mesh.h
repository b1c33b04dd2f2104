/*
 * Does all its work in the constructor: it looks up the chunk and its eight neighbours, seeds sky
 * light and light sources, floods the light through air, then writes the centre chunk's visible
 * faces. The order matters, since each corner's light is averaged from the flooded values.
 * Afterwards the mesh and Light no longer need the chunks. Cells are in grid coordinates, where
 * the centre chunk covers 16 to 31, but mesh corners are local to that chunk.
 */
#pragma once
// A slow, literal mesh build for comparison with Chunk::Build: a 48 x 256 x 48 grid indexed
// [gx][y][gz], a std::queue of cells, bounds tested on every read, and the face table
// written out face by face.

#include <array>
#include <queue>
#include <vector>

#include "blocks/texture_mapper.h"
#include "render/chunk_mesh.h"
#include "world/chunk_data_manager.h"

namespace oak::test {

class ReferenceMesh {
 public:
  ReferenceMesh(const ChunkDataManager& manager, Vec2i position, const TextureMapper& mapper) {
    for (int xi = 0; xi < 3; ++xi)
      for (int zi = 0; zi < 3; ++zi) map_[xi][zi] = manager.data.at(position + Vec2i(xi - 1, zi - 1)).get();
    light_.assign(48 * 256 * 48, 0);
    Seed();
    Flood();
    Emit(mapper);
  }

  ChunkMesh mesh;
  // No bounds test: gx and gz must be 0 to 47 and y 0 to 255. Cell (1, 2, 3) sits at (256 + 2) *
  // 48 + 3 = 12387.
  uint8_t Light(int gx, int y, int gz) const { return light_[size_t((gx * 256 + y) * 48 + gz)]; }

 private:
  const ChunkData* Chunk(int gx, int gz) const { return map_[gx / 16][gz / 16]; }
  BlockId Block(int gx, int y, int gz) const {
    // Flood relies on 0 differing from AIR to stop at the grid's edges, beyond which L would index
    // the wrong cell.
    if (gx < 0 || gx > 47 || gz < 0 || gz > 47 || y < 0 || y > 255) return 0;
    return Chunk(gx, gz)->GetBlock(gx % 16, y, gz % 16);
  }
  int Highest(int gx, int gz) const { return Chunk(gx, gz)->Highest(gx % 16, gz % 16); }
  uint8_t& L(int gx, int y, int gz) { return light_[size_t((gx * 256 + y) * 48 + gz)]; }

  void Seed() {
    for (int gz = 0; gz < 48; ++gz) {
      for (int gx = 0; gx < 48; ++gx) {
        // Rim columns are lit at every height but not queued, so sky light does not spread from
        // them.
        if (gx == 0 || gz == 0 || gx == 47 || gz == 47) {
          for (int y = 0; y < 256; ++y) L(gx, y, gz) = 15;
          continue;
        }
        // Takes the greatest height of the column and its neighbours, leaving out rim columns: at
        // gx = 46 the right neighbour is 47 and is skipped.
        int h = Highest(gx, gz);
        if (gx <= 45 && Highest(gx + 1, gz) > h) h = Highest(gx + 1, gz);
        if (gx >= 2 && Highest(gx - 1, gz) > h) h = Highest(gx - 1, gz);
        if (gz <= 45 && Highest(gx, gz + 1) > h) h = Highest(gx, gz + 1);
        if (gz >= 2 && Highest(gx, gz - 1) > h) h = Highest(gx, gz - 1);
        const int s = h + 1 < 255 ? h + 1 : 255;
        queue_.push({gx, s, gz});
        for (int y = s; y <= 254; ++y) L(gx, y, gz) = 15;
      }
    }
    for (int zi = 0; zi < 3; ++zi)
      for (int xi = 0; xi < 3; ++xi)
        for (const auto& [p, level] : map_[xi][zi]->lightSources) {
          // Written after the sky light, so a source's own level wins in its cell.
          L(p.x + 16 * xi, p.y, p.z + 16 * zi) = level;
          queue_.push({p.x + 16 * xi, p.y, p.z + 16 * zi});
        }
  }

  void Flood() {
    while (!queue_.empty()) {
      const Vec3i c = queue_.front();
      queue_.pop();
      // Read when the cell is taken out, so a cell raised while waiting spreads its newer level.
      const int level = L(c.x, c.y, c.z);
      const Vec3i steps[6] = {{1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}};
      for (int k = 0; k < 6; ++k) {
        const Vec3i n = c + steps[k];
        if (Block(n.x, n.y, n.z) != BlockTypes::AIR) continue;
        // Full light falls without loss; in the other directions it drops by one per cell.
        if (k == 2 && level == 15) {
          L(n.x, n.y, n.z) = 15;
          queue_.push(n);
        } else if (level - 1 > L(n.x, n.y, n.z)) {
          // Written only when it raises the cell: 14 beside 12 gives 13, while a 13 is left alone,
          // which lets the flood end.
          L(n.x, n.y, n.z) = uint8_t(level - 1);
          queue_.push(n);
        }
      }
    }
  }

  static int ClampY(int y) { return y < 0 ? 0 : (y > 255 ? 255 : y); }
  // Four cells around an in-plane corner (u, v) of a layer; axis names the layer's normal.
  uint8_t Avg(int axis, int layer, int cx, int cy, int cz) {
    // Cells that took no light count as 0 and darken the corner: 15, 15, 15 and 0 add up to 45,
    // and 45 / 4 gives 11.
    int sum = 0;
    for (int a = -1; a <= 0; ++a)
      for (int b = -1; b <= 0; ++b) {
        if (axis == 0) sum += L(layer, ClampY(cy + a), cz + 16 + b);
        if (axis == 1) sum += L(cx + 16 + a, layer, cz + 16 + b);
        if (axis == 2) sum += L(cx + 16 + a, ClampY(cy + b), layer);
      }
    return uint8_t(sum / 4);
  }

  using V = glm::vec3;
  void Face(const TextureMapper::TextureMap& look, const TextureMapper::TextureMap::Face& f,
            std::array<Vec3i, 4> corners, V normal, int axis, int layer) {
    const uint32_t n = uint32_t(mesh.positions.size());
    for (const Vec3i c : corners) {
      mesh.positions.push_back(V(float(c.x), float(c.y), float(c.z)));
      mesh.normals.push_back(normal);
      mesh.colors.push_back(
          {look.defaultColor.r, look.defaultColor.g, look.defaultColor.b, Avg(axis, layer, c.x, c.y, c.z)});
    }
    // Matches the corner order, in which callers list bottom-left first, then top-left, top-right
    // and bottom-right.
    mesh.uv0.insert(mesh.uv0.end(), {f.bl, f.tl, f.tr, f.br});
    mesh.indices.insert(mesh.indices.end(), {n, n + 1, n + 2, n + 2, n + 3, n});
  }

  void Emit(const TextureMapper& mapper) {
    const ChunkData& self = *map_[1][1];
    // This loop order and the face order below fix the order of the vertices, so changing either
    // reorders the buffers.
    for (int z = 0; z < 16; ++z)
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 16; ++x) {
          if (self.GetBlock(x, y, z) == BlockTypes::AIR) continue;
          const auto& t = mapper.map.at(self.GetBlock(x, y, z));
          // The y test comes first because Block answers 0 beyond the world, which would hide the
          // edge faces.
          const auto see = [&](int gx, int yy, int gz) { return yy < 0 || yy > 255 || Block(gx, yy, gz) >= 128; };
          const int gx = x + 16, gz = z + 16;
          if (see(gx + 1, y, gz))
            Face(t, t.right, {{{x + 1, y, z}, {x + 1, y + 1, z}, {x + 1, y + 1, z + 1}, {x + 1, y, z + 1}}}, V(1, 0, 0),
                 0, x + 17);
          if (see(gx - 1, y, gz))
            Face(t, t.left, {{{x, y, z + 1}, {x, y + 1, z + 1}, {x, y + 1, z}, {x, y, z}}}, V(-1, 0, 0), 0, x + 15);
          // There is no row 256, so a top face at y = 255 takes its light from row 255 itself.
          if (see(gx, y + 1, gz))
            Face(t, t.top, {{{x, y + 1, z}, {x, y + 1, z + 1}, {x + 1, y + 1, z + 1}, {x + 1, y + 1, z}}}, V(0, 1, 0),
                 1, y == 255 ? 255 : y + 1);
          if (see(gx, y - 1, gz))
            Face(t, t.bottom, {{{x, y, z + 1}, {x, y, z}, {x + 1, y, z}, {x + 1, y, z + 1}}}, V(0, -1, 0), 1,
                 y == 0 ? 0 : y - 1);
          if (see(gx, y, gz + 1))
            Face(t, t.front, {{{x + 1, y, z + 1}, {x + 1, y + 1, z + 1}, {x, y + 1, z + 1}, {x, y, z + 1}}}, V(0, 0, 1),
                 2, z + 17);
          if (see(gx, y, gz - 1))
            Face(t, t.back, {{{x, y, z}, {x, y + 1, z}, {x + 1, y + 1, z}, {x + 1, y, z}}}, V(0, 0, -1), 2, z + 15);
        }
  }

  std::array<std::array<const ChunkData*, 3>, 3> map_{};
  std::vector<uint8_t> light_;
  std::queue<Vec3i> queue_;
};

}  // namespace oak::test
