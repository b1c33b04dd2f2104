// Arbitrary bytes as a chunk change file: read through the save manager, replayed over a
// chunk's generated terrain, edited once and written back. The file written at unload
// must hold exactly the whole records that were read, then the edit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "blocks/block_types.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/noise/noise.h"
#include "save/save_data_manager.h"
#include "world/chunk_data.h"
#include "world/terrain.h"

namespace fs = std::filesystem;

namespace {

constexpr oak::Vec2i kChunk{0, 0};
constexpr int32_t kSeed = 1234;
const oak::Vec2i kNeighbourOffsets[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};

int ScanHighest(const oak::ChunkData& chunk, int x, int z) {
  for (int y = oak::kChunkHeight - 1; y >= 0; --y) {
    if (chunk.GetBlock(x, y, z) != oak::BlockTypes::AIR) return y;
  }
  return 0;
}

// Everything that is the same in every run is made once: the terrain, the four neighbours
// (details only read that they have terrain) and the chunk as it is without a change file,
// whose highest-block map every column that no record touches must keep.
struct Fixture {
  const oak::SeededNoise noise{kSeed};
  fs::path folder;
  std::unique_ptr<oak::SaveDataManager> saves;
  oak::BlockArray terrain{};
  std::unique_ptr<oak::ChunkData> neighbours[4];
  std::array<uint8_t, oak::kChunkSize * oak::kChunkSize> unchangedHighest{};

  Fixture() {
    oak::Log::SetLevel(oak::LogLevel::Off);
    oak::GenerateTerrain(kChunk, terrain, noise);
    // In memory where there is such a folder: every run writes and flushes the file twice.
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    folder = base / ("oak-fuzz-chunk-" + std::to_string(getpid()));
    fs::create_directories(folder);
    saves = oak::SaveDataManager::ForWorldFolder(folder);
    for (int i = 0; i < 4; ++i) neighbours[i] = ReadyChunk(kChunk + kNeighbourOffsets[i]);
    const auto unchanged = DetailedChunk();
    for (int x = 0; x < oak::kChunkSize; ++x) {
      for (int z = 0; z < oak::kChunkSize; ++z) {
        if (unchanged->Highest(x, z) != ScanHighest(*unchanged, x, z)) std::abort();
      }
    }
    unchangedHighest = unchanged->highestNonAirBlock;
  }
  ~Fixture() {
    std::error_code error;
    fs::remove_all(folder, error);
  }

  std::unique_ptr<oak::ChunkData> ReadyChunk(oak::Vec2i position) {
    auto chunk = std::make_unique<oak::ChunkData>(position, noise, saves.get());
    auto blocks = std::make_unique_for_overwrite<oak::BlockArray>();
    *blocks = terrain;
    chunk->LoadTerrain(std::move(blocks));
    return chunk;
  }

  // The chunk at kChunk with its structures and whatever its change file holds replayed.
  std::unique_ptr<oak::ChunkData> DetailedChunk() {
    auto chunk = ReadyChunk(kChunk);
    chunk->StartDetailsLoading(neighbours[0].get(), neighbours[1].get(), neighbours[2].get(), neighbours[3].get());
    if (!chunk->chunkReady) std::abort();
    return chunk;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  const fs::path file = fixture.folder / oak::SaveDataManager::GetFileName(kChunk);
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));

  const auto chunk = fixture.DetailedChunk();
  const size_t whole = size / 4 * 4;
  if (chunk->saveData.changes.size() * 4 != whole) std::abort();

  // The highest-block map must match the blocks after any replay: the columns the records
  // name are scanned, every other column keeps the map of the chunk without changes.
  std::array<bool, oak::kChunkSize * oak::kChunkSize> touched{};
  for (size_t i = 0; i < whole; i += 4) {
    if (data[i] < oak::kChunkSize && data[i + 2] < oak::kChunkSize)
      touched[data[i] * oak::kChunkSize + data[i + 2]] = true;
  }
  for (int x = 0; x < oak::kChunkSize; ++x) {
    for (int z = 0; z < oak::kChunkSize; ++z) {
      const size_t column = size_t(x * oak::kChunkSize + z);
      const int expected = touched[column] ? ScanHighest(*chunk, x, z) : fixture.unchangedHighest[column];
      if (chunk->Highest(x, z) != expected) std::abort();
    }
  }

  const uint8_t seedByte = size ? data[0] : 0;
  chunk->Modify(seedByte & 15, seedByte, (seedByte >> 4) & 15, oak::BlockTypes::STONE);
  chunk->isDirty = true;
  chunk->Unload();
  const std::string written = oak::ReadWholeFile(file);
  if (written.size() != whole + 4) std::abort();
  if (written.compare(0, whole, reinterpret_cast<const char*>(data), whole) != 0) std::abort();
  return 0;
}
