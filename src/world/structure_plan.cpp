/*
 * Chooses a chunk's structures from its fresh terrain, then writes them into the blocks. Planning
 * draws from one generator in a fixed order, cave entrance, trees, well, so an added or removed
 * draw changes everything planned after it. Trees mark a spot grid that the well then tests.
 * Planning only reads the terrain, so no planned structure sees another's blocks; writing applies
 * them in list order, where later ones do meet earlier ones.
 */
#include "world/structure_plan.h"

#include <algorithm>
#include <stdexcept>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/core/random.h"

namespace oak {

namespace {

using Type = Structure::Type;

// The first y from 255 down to lowest whose block matches; none when no block does.
template <typename Match>
std::optional<int> ScanDown(const BlockArray& blocks, int x, int z, int lowest, Match match) {
  for (int y = kChunkHeight - 1; y >= lowest; --y) {
    if (match(blocks[BlockIndex(x, y, z)])) return y;
  }
  return std::nullopt;
}

// With the default limit y 0 is not looked at, so a column with nothing above it counts as empty.
std::optional<int> TopSolid(const BlockArray& blocks, int x, int z, int lowest = 1) {
  return ScanDown(blocks, x, z, lowest, [](BlockId b) { return b != BlockTypes::AIR; });
}

// The well needs the 6 x 6 patch around the centre all grass, its tops at most 1 apart.
bool IsFlatGrassPatch(const BlockArray& blocks) {
  // Start crossed over, so that the first column found sets both.
  int lowest = kChunkHeight - 1, highest = 0;
  bool allGrass = true;
  // Columns 5 to 10 are those under the well's widest layer, -2 to 3 around an origin at 7.
  for (int x = 5; x <= 10; ++x)
    for (int z = 5; z <= 10; ++z) {
      const std::optional<int> top = TopSolid(blocks, x, z, 0);
      if (!top) {
        allGrass = false;
        continue;
      }
      lowest = std::min(lowest, *top);
      highest = std::max(highest, *top);
      allGrass = allGrass && blocks[BlockIndex(x, *top, z)] == BlockTypes::GRASS;
    }
  // Tops of 70 and 71 pass; 70 and 72 do not.
  return allGrass && highest - lowest <= 1;
}

void PlanTrees(const BlockArray& blocks, Random& random, SpotGrid& spots, std::vector<ChunkData::StructureInfo>& out) {
  // Stops 2 columns short of each edge, as a crown reaches 2 columns from its trunk.
  for (int z = 2; z <= 13; ++z)
    for (int x = 2; x <= 13; ++x) {
      // The draw comes first, so every column uses up one number even where its spot is blocked. A
      // tree at (2, 2) blocks x up to 4 in its row, so the next can stand at x 5.
      if (random.Next() >= ChunkData::STRUCTURE_CHANCE_TREE || !IsSpotFree(spots, {x, z}, 2)) continue;
      // Taken before the search for grass: a column without grass still keeps trees, and perhaps
      // the well, away.
      spots[x * kChunkSize + z] = true;
      const auto grass = ScanDown(blocks, x, z, 1, [](BlockId b) { return b == BlockTypes::GRASS; });
      if (grass) out.emplace_back(Vec3i(x, *grass + 1, z), Type::OAK_TREE, random.Next());
    }
}

}  // namespace

int32_t StructureGeneratorSeed(int32_t worldSeed, Vec2i position) {
  const std::string text = std::to_string(worldSeed) + std::to_string(position.x) + std::to_string(position.y);
  uint32_t h1 = 5381, h2 = 5381;
  // Characters at even places feed h1, those at odd places h2. World seed 12 and chunk (3, -4)
  // give "123-4", so h1 takes 1, 3, 4 and h2 takes 2 and the minus sign. The unsigned sums wrap by
  // design; any change here alters the structures of newly planned chunks.
  for (size_t i = 0; i < text.size(); i += 2) {
    h1 = (h1 * 33u) ^ uint32_t(uint16_t(text[i]));
    if (i + 1 < text.size()) h2 = (h2 * 33u) ^ uint32_t(uint16_t(text[i + 1]));
  }
  return int32_t(h1 + h2 * 1566083941u);
}

bool IsSpotFree(const SpotGrid& spotsTaken, Vec2i position, int size) {
  for (int x = std::max(0, position.x - size); x <= std::min(14, position.x + size); ++x)
    for (int z = std::max(0, position.y - size); z <= std::min(14, position.y + size); ++z)
      if (spotsTaken[x * kChunkSize + z]) return false;
  return true;
}

std::vector<ChunkData::StructureInfo> PlanStructures(const BlockArray& blocks, int32_t worldSeed, Vec2i position) {
  Random random(StructureGeneratorSeed(worldSeed, position));
  std::vector<ChunkData::StructureInfo> out;
  SpotGrid spots{};

  if (random.Next() < ChunkData::STRUCTURE_CHANCE_CAVE_ENTRANCE) {
    // The shape spans the chunk's full 16 x 16, hence the origin at x and z 0. Its first centre is
    // 4 below the origin, so 2 above this top, and a sphere of radius 2 just reaches the surface.
    if (const auto top = TopSolid(blocks, 8, 8))
      out.emplace_back(Vec3i(0, *top + 6, 0), Type::CAVE_ENTRANCE, random.Next());
  }
  PlanTrees(blocks, random, spots, out);
  // The draw is made in every chunk, and the costlier patch scan comes last. A taken spot with x
  // and z from 4 to 10 rules the well out.
  if (random.Next() < ChunkData::STRUCTURE_CHANCE_WELL && IsSpotFree(spots, {7, 7}, 3) && IsFlatGrassPatch(blocks)) {
    Log::Debug("spawning well structure");
    // One above the top, so that the base layer at -1 replaces the surface block here.
    if (const auto top = TopSolid(blocks, 7, 7)) out.emplace_back(Vec3i(7, *top + 1, 7), Type::WELL, random.Next());
  }
  return out;
}

// The planner keeps every structure inside its chunk; a cell outside would write past the
// block array, so every cell is checked, in every build, before any block is written.
void WriteStructures(BlockArray& blocks, const std::vector<ChunkData::StructureInfo>& structures) {
  for (const ChunkData::StructureInfo& info : structures) {
    for (const Structure::Change& c : Structure::Generate(info.type, info.seed)) {
      const Vec3i cell = info.position + Vec3i(c.x, c.y, c.z);
      if (cell.x < 0 || cell.x >= kChunkSize || cell.z < 0 || cell.z >= kChunkSize || cell.y < 0 ||
          cell.y >= kChunkHeight) {
        throw std::out_of_range(fmt::format("A structure planned at {} reaches {}, outside its chunk",
                                            ToString(info.position), ToString(cell)));
      }
    }
  }
  // Generates each list again, because the per-thread buffer holds only the latest one.
  for (const ChunkData::StructureInfo& info : structures) {
    const bool overwrite = Structure::OverwritesEverything(info.type);
    for (const Structure::Change& c : Structure::Generate(info.type, info.seed)) {
      const Vec3i cell = info.position + Vec3i(c.x, c.y, c.z);
      BlockId& target = blocks[BlockIndex(cell.x, cell.y, cell.z)];
      // Overwriting structures skip the density lookup. For a tree, the block tested may come from
      // an earlier structure in the list.
      if (overwrite || target >= BlockTypes::density.at(c.b)) target = c.b;
    }
  }
}

// Replaces the member list that WriteStructures reads, so it has to run first.
void ChunkData::PlanStructures() { structures = oak::PlanStructures(*blocks, noise_->seed(), position); }
void ChunkData::WriteStructures() { oak::WriteStructures(WritableBlocks(), structures); }
bool ChunkData::IsSpotFree(const std::array<bool, 256>& spotsTaken, Vec2i position, int size) {
  return oak::IsSpotFree(spotsTaken, position, size);
}

}  // namespace oak
