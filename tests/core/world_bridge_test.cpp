// The world bridge keeps the renderer's chunk meshes equal to the built chunks, frame by
// frame: the mesh of every active chunk at its current version and no other, through
// start-up, a flight that builds and drops chunks, and the rebuilds after an edit; inline
// and with a worker.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/game_scene_factory.h"
#include "core/world.h"
#include "platform/core/frame_driver.h"
#include "platform/core/jobs.h"
#include "platform/gfx/renderer.h"
#include "render/chunk_manager.h"

namespace oak {
namespace {

testing::AssertionResult RendererHoldsTheBuiltChunks(const ChunkManager& chunks, const gfx::Renderer& renderer) {
  size_t active = 0;
  for (const auto& [position, chunk] : chunks.chunkMap) {
    if (!chunk->active) continue;
    ++active;
    const std::optional<uint64_t> version = renderer.ChunkMeshVersion(position);
    if (version != chunk->meshVersion) {
      return testing::AssertionFailure() << ToString(position) << " is built at version " << chunk->meshVersion
                                         << ", the renderer holds "
                                         << (version ? std::to_string(*version) : std::string("none"));
    }
  }
  if (renderer.ChunkMeshCount() != active) {
    return testing::AssertionFailure() << "the renderer holds " << renderer.ChunkMeshCount() << " meshes for " << active
                                       << " built chunks";
  }
  return testing::AssertionSuccess();
}

class WorldBridgeTest : public testing::TestWithParam<unsigned> {};

TEST_P(WorldBridgeTest, TheRendererHoldsTheMeshOfEveryBuiltChunkAtItsVersionAndNoOther) {
  JobSystem jobs(GetParam());
  const std::unique_ptr<gfx::Renderer> renderer = gfx::Renderer::CreateNull();
  // The game manager makes the renderer's camera the world's.
  gfx::Camera& camera = renderer->camera();
  camera.position = {8.0f, 100.0f, 8.0f};
  GameCoreParts parts;
  FrameDriver driver;
  driver.engine().devices().jobs = &jobs;
  driver.engine().devices().renderer = renderer.get();
  driver.RegisterScene("Game", 3, [&](Scene& scene) {
    GameCoreOptions options;
    options.world = {"Bridge", 99};
    options.settings.RenderDistance = 4;
    options.assetsFolder = OAK_TEST_ASSETS_DIR;
    parts = BuildGameCore(scene, options);
  });
  driver.LoadScene("Game");
  // Workers go at the machine's pace: the checks hold in every frame, however far it got.
  const auto step = [&] {
    driver.Step(1);
    if (GetParam() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return parts.world && parts.world->chunkManager ? RendererHoldsTheBuiltChunks(*parts.world->chunkManager, *renderer)
                                                    : testing::AssertionSuccess();
  };
  int frame = 0;
  for (; frame < 3000 && !(parts.gameManager && !parts.gameManager->isInStartup); ++frame) {
    ASSERT_TRUE(step()) << "start-up frame " << frame;
  }
  ASSERT_FALSE(parts.gameManager->isInStartup);
  ChunkManager& chunks = *parts.world->chunkManager;
  // 120 blocks/s: the square moves on by several chunks, so chunks are dropped as well.
  for (frame = 0; frame < 240; ++frame) {
    camera.position.z += 2.0f;
    ASSERT_TRUE(step()) << "flight frame " << frame;
  }
  // Until the start-up square has gone and the chunk under the camera is built.
  const Vec2i below(0, World::ToChunk(int32_t(camera.position.z)));
  for (frame = 0; frame < 3000 && (chunks.chunkMap.contains({0, 0}) || !chunks.chunkMap.contains(below)); ++frame) {
    ASSERT_TRUE(step()) << "frame " << frame << " after the flight";
  }
  ASSERT_FALSE(chunks.chunkMap.contains({0, 0}));
  ASSERT_TRUE(chunks.chunkMap.contains(below));
  const auto edited = [&] {
    int y = 255;
    while (y > 0 && parts.world->GetBlock(8, y, int(camera.position.z)) == BlockTypes::AIR) --y;
    return parts.world->Modify(8, y, int(camera.position.z), BlockTypes::AIR);
  };
  for (frame = 0; frame < 3000 && !edited(); ++frame) ASSERT_TRUE(step()) << "frame " << frame << " before the edit";
  ASSERT_FALSE(chunks.GetModifiedRebuildQueue().empty());
  for (frame = 0; frame < 3000 && !chunks.GetModifiedRebuildQueue().empty(); ++frame) {
    ASSERT_TRUE(step()) << "rebuild frame " << frame;
  }
  EXPECT_TRUE(chunks.GetModifiedRebuildQueue().empty());
  EXPECT_GT(chunks.meshUploadSeconds, 0.0f) << "the chunk manager learns what an upload costs";
  driver.Quit();
}

INSTANTIATE_TEST_SUITE_P(Threads, WorldBridgeTest, testing::Values(0u, 1u),
                         [](const testing::TestParamInfo<unsigned>& info) {
                           return info.param == 0 ? std::string("Inline") : std::string("OneWorker");
                         });

}  // namespace
}  // namespace oak
