// The one-thread mode and the threaded mode make the same world: one scripted session
// (start-up, a flight that drops and reloads chunks, block edits on both sides of chunk
// borders, a return to the edits) run inline and with workers gives the same blocks,
// meshes, log lines and change files.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/game_scene_factory.h"
#include "core/ui.h"
#include "core/world.h"
#include "platform/core/frame_driver.h"
#include "platform/core/jobs.h"
#include "platform/core/log.h"
#include "platform/gfx/camera.h"
#include "render/chunk_manager.h"

namespace oak {
namespace {

struct Session {
  std::vector<std::string> log;
  std::map<Vec2i, std::string> meshes;  // the bytes of every built chunk's mesh
  std::map<Vec2i, std::string> blocks;  // the blocks of every chunk data in memory
  std::map<std::string, std::string> files;
};

template <typename T>
void Append(std::string& out, const std::vector<T>& values) {
  out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// True once streaming has nothing left to do for the camera where it is (terrain made ahead
// for what lies just beyond may wait unused).
bool Settled(const ChunkManager& chunks) {
  return chunks.loadQueue.empty() && chunks.GetModifiedRebuildQueue().empty() && chunks.GetUnloadQueue().empty() &&
         chunks.chunkDataManager->TerrainInFlightCount() == 0;
}

Session RunSession(unsigned workers, const std::filesystem::path& dataDir) {
  Session out;
  JobSystem jobs(workers);
  gfx::Camera camera;
  camera.position = {8.0f, 100.0f, 8.0f};
  LogCapture log;
  GameCoreParts parts;
  {
    FrameDriver driver(FrameDriverOptions{.dataDir = dataDir});
    driver.engine().devices().jobs = &jobs;
    driver.RegisterScene("Game", 3, [&](Scene& scene) {
      GameCoreOptions options;
      options.world = {"Agree", 4242};
      options.settings.RenderDistance = 5;
      options.assetsFolder = OAK_TEST_ASSETS_DIR;
      parts = BuildGameCore(scene, options);
      parts.world->mainCamera = &camera;
    });
    driver.LoadScene("Game");
    EXPECT_TRUE(driver.StepUntil([&] { return parts.gameManager && !parts.gameManager->isInStartup; }, 3000));
    ChunkManager& chunks = *parts.world->chunkManager;
    // Workers go at the machine's pace: waits are for states, with a little sleep per frame.
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    const auto settle = [&] {
      EXPECT_TRUE(driver.StepUntil(
          [&] {
            pause();
            return Settled(chunks);
          },
          30000));
    };
    const auto edit = [&](int x, int z, BlockId block) {
      // Edits wait until the rebuilds of the one before are done, however long they take.
      EXPECT_TRUE(driver.StepUntil(
          [&] {
            pause();
            int y = 255;
            while (y > 0 && parts.world->GetBlock(x, y, z) == BlockTypes::AIR) --y;
            return parts.world->Modify(x, block == BlockTypes::AIR ? y : y + 1, z, block);
          },
          30000));
    };
    settle();
    edit(15, 3, BlockTypes::AIR);  // on a border: the neighbour is rebuilt first
    edit(16, 3, BlockTypes::GLOWSTONE);
    edit(0, 15, BlockTypes::AIR);
    edit(-1, -1, BlockTypes::PLANKS_OAK);
    settle();
    // Away far enough that the edited chunks are saved and dropped, at 60 blocks/s.
    for (int frame = 0; frame < 240; ++frame) {
      camera.position.z += 1.0f;
      driver.Step(1);
    }
    settle();
    camera.position.z = 8.0f;
    settle();
    edit(20, 20, BlockTypes::STONE);
    settle();
    for (const auto& [position, chunk] : chunks.chunkMap) {
      std::string& bytes = out.meshes[position];
      Append(bytes, chunk->mesh.positions);
      Append(bytes, chunk->mesh.normals);
      Append(bytes, chunk->mesh.uv0);
      Append(bytes, chunk->mesh.colors);
      Append(bytes, chunk->mesh.indices);
    }
    for (const auto& [position, data] : chunks.chunkDataManager->data) {
      out.blocks[position].assign(reinterpret_cast<const char*>(data->blocks->data()), data->blocks->size());
    }
    driver.Quit();
  }
  for (const LogLine& line : log.lines()) out.log.push_back(line.text);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDir / "Worlds")) {
    if (entry.is_regular_file()) out.files[entry.path().lexically_relative(dataDir).string()] = Read(entry.path());
  }
  return out;
}

TEST(ThreadsAgree, InlineAndWorkersMakeTheSameWorld) {
  const auto base = std::filesystem::temp_directory_path() / ("oak_threads_agree_" + std::to_string(::getpid()));
  std::filesystem::remove_all(base);
  const Session inline_ = RunSession(0, base / "inline");
  const Session threaded = RunSession(3, base / "threaded");
  std::filesystem::remove_all(base);

  EXPECT_EQ(inline_.log, threaded.log);
  EXPECT_EQ(inline_.files, threaded.files);
  EXPECT_GE(inline_.files.size(), 4u) << "the edits reached their change files";
  // What is built when the camera stops is the same square in both; chunks passed on
  // the way may differ, as frames end at other moments.
  size_t common = 0;
  for (const auto& [position, mesh] : inline_.meshes) {
    const auto it = threaded.meshes.find(position);
    if (it == threaded.meshes.end()) continue;
    ++common;
    EXPECT_TRUE(mesh == it->second) << "mesh of " << ToString(position);
  }
  EXPECT_GE(common, 25u);
  for (const auto& [position, blocks] : inline_.blocks) {
    const auto it = threaded.blocks.find(position);
    if (it != threaded.blocks.end()) {
      EXPECT_TRUE(blocks == it->second) << "blocks of " << ToString(position);
    }
  }
}

}  // namespace
}  // namespace oak
