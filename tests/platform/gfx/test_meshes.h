#pragma once
// Small meshes for the gfx tests: whole blocks built face by face the way chunk meshes
// are (corners a, b, c, d; uvs bl, tl, tr, br; two triangles n, n+1, n+2 and n+2, n+3, n).

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/gfx/mesh_data.h"

namespace oak::gfx::testing {

struct MeshBuffers {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uv0;
  std::vector<glm::u8vec4> colors;
  std::vector<uint32_t> indices;

  MeshView view() const { return {positions, normals, uv0, colors, indices, {}}; }

  // A unit block at chunk-local (x, y, z) showing atlas cell `cell` with light `light`.
  void AddBlock(glm::vec3 p, glm::vec2 cell, glm::u8vec4 tintAndLight) {
    const float x = p.x, y = p.y, z = p.z;
    const glm::vec3 faces[6][5] = {
        {{x + 1, y, z}, {x + 1, y + 1, z}, {x + 1, y + 1, z + 1}, {x + 1, y, z + 1}, {1, 0, 0}},
        {{x, y, z + 1}, {x, y + 1, z + 1}, {x, y + 1, z}, {x, y, z}, {-1, 0, 0}},
        {{x, y + 1, z}, {x, y + 1, z + 1}, {x + 1, y + 1, z + 1}, {x + 1, y + 1, z}, {0, 1, 0}},
        {{x, y, z + 1}, {x, y, z}, {x + 1, y, z}, {x + 1, y, z + 1}, {0, -1, 0}},
        {{x + 1, y, z + 1}, {x + 1, y + 1, z + 1}, {x, y + 1, z + 1}, {x, y, z + 1}, {0, 0, 1}},
        {{x, y, z}, {x, y + 1, z}, {x + 1, y + 1, z}, {x + 1, y, z}, {0, 0, -1}},
    };
    const glm::vec2 uvs[4] = {cell + glm::vec2(0, 1), cell, cell + glm::vec2(1, 0), cell + glm::vec2(1, 1)};
    for (const auto& f : faces) {
      const uint32_t n = uint32_t(positions.size());
      for (int i = 0; i < 4; ++i) {
        positions.push_back(f[i]);
        normals.push_back(f[4]);
        uv0.push_back(uvs[i]);
        colors.push_back(tintAndLight);
      }
      for (uint32_t i : {n, n + 1, n + 2, n + 2, n + 3, n}) indices.push_back(i);
    }
  }
};

// One fully lit white block of atlas cell (1, 0) at chunk-local (0, 64, 0).
inline MeshBuffers OneBlock() {
  MeshBuffers m;
  m.AddBlock({0, 64, 0}, {1, 0}, {255, 255, 255, 15});
  return m;
}

}  // namespace oak::gfx::testing
