// Worlds are rebuilt from their seed alone, so the blocks after structures and the meshes
// built from them must never change between runs, builds or optimisations. These hashes
// pin both; a change that moves one of them changes what players see in existing worlds.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "blocks/block_types.h"
#include "blocks/texture_mapper.h"
#include "platform/noise/noise.h"
#include "render/chunk.h"
#include "world/chunk_data.h"
#include "world/chunk_data_manager.h"

namespace oak {
namespace {

class Fnv1a {
 public:
  void Byte(uint8_t b) { hash = (hash ^ b) * 0x100000001b3ull; }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) Byte(uint8_t(v >> (8 * i)));
  }
  void F32(float f) { U32(std::bit_cast<uint32_t>(f)); }
  uint64_t hash = 0xcbf29ce484222325ull;
};

struct Pin {
  int32_t seed;
  Vec2i position;
  uint64_t details;  // the chunk's blocks once its structures are written
  uint64_t mesh;     // its built mesh, every buffer in order
};

// Trees stand in every one of these chunks; (-15, 0) of seed 0 also holds a cave entrance.
const Pin kPins[] = {
    {0, {0, 0}, 0xac5d5cc4d8f2288bull, 0x3c4f987ce58c9f4aull},
    {12345, {-3, 7}, 0x0317e1bbac0e2a10ull, 0x5d5cb4674c629889ull},
    {-2024, {61, -130}, 0x8a49fe5d42417debull, 0x3522a4d3ba9d5276ull},
    {777, {-1, -1}, 0xafa861be2efbac38ull, 0xdfc489f1226e84a9ull},
    {0, {-15, 0}, 0x72957b113103e48eull, 0x379cd6eae572572eull},
};

class PinnedWorldTest : public ::testing::Test {};

std::unique_ptr<ChunkData> TerrainChunk(const SeededNoise& noise, Vec2i position) {
  auto chunk = std::make_unique<ChunkData>(position, noise);
  chunk->LoadTerrain();
  return chunk;
}

uint64_t DetailsHash(int32_t seed, Vec2i position) {
  const SeededNoise noise(seed);
  auto chunk = TerrainChunk(noise, position);
  const auto front = TerrainChunk(noise, position + Vec2i(0, 1));
  const auto left = TerrainChunk(noise, position + Vec2i(-1, 0));
  const auto back = TerrainChunk(noise, position + Vec2i(0, -1));
  const auto right = TerrainChunk(noise, position + Vec2i(1, 0));
  chunk->StartDetailsLoading(front.get(), left.get(), back.get(), right.get());
  Fnv1a h;
  for (const BlockId b : chunk->GetBlocks()) h.Byte(b);
  for (const uint8_t top : chunk->highestNonAirBlock) h.Byte(top);
  return h.hash;
}

uint64_t MeshHash(int32_t seed, Vec2i position) {
  ChunkDataManager manager(seed);
  // A queued chunk gets its details in the first Update after its neighbours have terrain.
  for (int round = 0; !manager.Load(position); ++round) {
    if (round > 16) throw std::runtime_error("the chunk never finished loading");
    manager.Update();
  }
  const TextureMapper mapper;
  Chunk chunk;
  chunk.position = position;
  chunk.Build(manager, mapper);
  const ChunkMesh& mesh = chunk.mesh;
  Fnv1a h;
  h.U32(uint32_t(mesh.vertexCount()));
  h.U32(uint32_t(mesh.indices.size()));
  for (const auto& p : mesh.positions) h.F32(p.x), h.F32(p.y), h.F32(p.z);
  for (const auto& n : mesh.normals) h.F32(n.x), h.F32(n.y), h.F32(n.z);
  for (const auto& uv : mesh.uv0) h.F32(uv.x), h.F32(uv.y);
  for (const Rgba8 c : mesh.colors) h.Byte(c.r), h.Byte(c.g), h.Byte(c.b), h.Byte(c.a);
  for (const uint32_t i : mesh.indices) h.U32(i);
  return h.hash;
}

TEST_F(PinnedWorldTest, DetailsAndMeshesAreThoseOfEveryEarlierBuild) {
  for (const Pin& p : kPins) {
    SCOPED_TRACE(::testing::Message() << "seed " << p.seed << " chunk " << p.position);
    const uint64_t details = DetailsHash(p.seed, p.position);
    EXPECT_EQ(details, p.details) << std::hex << "details 0x" << details;
    const uint64_t mesh = MeshHash(p.seed, p.position);
    EXPECT_EQ(mesh, p.mesh) << std::hex << "mesh 0x" << mesh;
  }
}

}  // namespace
}  // namespace oak
