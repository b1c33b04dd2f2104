// Arbitrary bytes as a chunk change file: read through the save manager, replayed over a
// chunk's generated terrain, edited once and written back. The file written at unload
// must hold exactly the whole records that were read, then the edit.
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
#include "world/structure.h"
#include "world/terrain.h"

namespace fs = std::filesystem;

namespace {

constexpr oak::Vec2i kChunk{0, 0};
constexpr int32_t kSeed = 1234;

struct Fixture {
  fs::path folder;
  std::unique_ptr<oak::SaveDataManager> saves;
  oak::BlockArray terrain{};

  Fixture() {
    oak::Log::SetLevel(oak::LogLevel::Off);
    oak::BlockTypes::Initialize();
    oak::Structure::Initialize();
    oak::SetNoiseSeed(kSeed);
    oak::GenerateTerrain(kChunk, terrain);
    // In memory where there is such a folder: every run writes and flushes the file twice.
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    folder = base / ("oak-fuzz-chunk-" + std::to_string(getpid()));
    fs::create_directories(folder);
    saves = oak::SaveDataManager::ForWorldFolder(folder);
  }
  ~Fixture() {
    std::error_code error;
    fs::remove_all(folder, error);
  }
};

std::unique_ptr<oak::ChunkData> ReadyChunk(oak::Vec2i position, const oak::BlockArray& terrain) {
  auto chunk = std::make_unique<oak::ChunkData>(position, kSeed);
  chunk->LoadTerrain(std::make_unique<oak::BlockArray>(terrain));
  return chunk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  const fs::path file = fixture.folder / oak::SaveDataManager::GetFileName(kChunk);
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));

  // Neighbours only need terrain; their own change files do not exist.
  auto chunk = ReadyChunk(kChunk, fixture.terrain);
  const size_t whole = size / 4 * 4;
  if (chunk->saveData.changes.size() * 4 != whole) std::abort();
  std::unique_ptr<oak::ChunkData> n[4];
  const oak::Vec2i offsets[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  for (int i = 0; i < 4; ++i) n[i] = ReadyChunk(kChunk + offsets[i], fixture.terrain);
  chunk->StartDetailsLoading(n[0].get(), n[1].get(), n[2].get(), n[3].get());
  if (!chunk->chunkReady) std::abort();

  // The highest-block map must match the blocks after any replay.
  for (int x = 0; x < oak::kChunkSize; ++x) {
    for (int z = 0; z < oak::kChunkSize; ++z) {
      int top = 0;
      for (int y = oak::kChunkHeight - 1; y >= 0; --y) {
        if (chunk->GetBlock(x, y, z) != oak::BlockTypes::AIR) { top = y; break; }
      }
      if (chunk->Highest(x, z) != top) std::abort();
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
