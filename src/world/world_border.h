#pragma once
// The world's extent and the one way block coordinates become chunks and cells.
//
// Blocks exist for x and z in [-kWorldBorder, kWorldBorder). The border is 2^20 blocks
// (65,536 chunks) from the origin because the player's body and the camera are kept in
// single precision: inside it a float still resolves 1/16 of a block, so a walking body's
// 0.09-block step per physics step still moves, and every block coordinate and chunk
// origin converts to float exactly. Terrain far beyond the border is still integer-safe
// (its world x is chunk * 16 plus offsets below 100,000, far from 2^31), so the chunks that
// stream in just outside it can be generated.

#include <cstdint>

#include "platform/core/math.h"

namespace oak {

inline constexpr int32_t kWorldBorder = int32_t(1) << 20;
inline constexpr int32_t kWorldBorderChunks = kWorldBorder / 16;

// floor(coordinate / 16) in integers: C++20 defines >> of a negative value as the floor.
constexpr int32_t BlockToChunk(int32_t coordinate) { return coordinate >> 4; }
// The cell inside its chunk, always in [0, 15].
constexpr int32_t BlockToCell(int32_t coordinate) { return coordinate & 15; }

constexpr bool InsideBorder(int32_t x, int32_t z) {
  return x >= -kWorldBorder && x < kWorldBorder && z >= -kWorldBorder && z < kWorldBorder;
}
constexpr bool ChunkInsideBorder(Vec2i chunk) {
  return chunk.x >= -kWorldBorderChunks && chunk.x < kWorldBorderChunks && chunk.y >= -kWorldBorderChunks &&
         chunk.y < kWorldBorderChunks;
}

// A position for a body or a camera kept inside the border: x and z are clamped to stay
// margin blocks inside it (NaN stays NaN; callers refuse it where it comes from outside).
inline float ClampToBorder(float coordinate, float margin) {
  const float limit = float(kWorldBorder) - margin;
  return coordinate < -limit ? -limit : (coordinate > limit ? limit : coordinate);
}

}  // namespace oak
