// The renderer's bookkeeping, on the null backend.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/detail/buffer_storage.h"
#include "platform/gfx/renderer.h"
#include "test_meshes.h"

namespace oak::gfx {
namespace {

using testing::MeshBuffers;
using testing::OneBlock;

TEST(Renderer, UploadsOnlyWhenTheVersionChanges) {
  auto renderer = Renderer::CreateNull();
  const MeshBuffers block = OneBlock();
  renderer->SetChunkMesh({0, 0}, 1, block.view());
  renderer->SetChunkMesh({0, 0}, 1, block.view());
  EXPECT_EQ(renderer->stats().meshUploads, 1);
  renderer->SetChunkMesh({0, 0}, 2, block.view());
  renderer->SetChunkMesh({1, 0}, 1, block.view());
  EXPECT_EQ(renderer->stats().meshUploads, 3);
  EXPECT_EQ(renderer->ChunkMeshVersion({0, 0}), 2u);
  EXPECT_EQ(renderer->ChunkMeshCount(), 2u);

  renderer->RemoveChunkMesh({0, 0});
  EXPECT_FALSE(renderer->ChunkMeshVersion({0, 0}).has_value());
  // A chunk built again after unloading uploads even with its old version number.
  renderer->SetChunkMesh({0, 0}, 2, block.view());
  EXPECT_EQ(renderer->stats().meshUploads, 4);
}

// Streaming replaces chunks all the time; the GPU meshes of removed chunks serve the next
// ones, so as many exist as chunks were ever held at once, however far the journey goes.
TEST(Renderer, GpuMeshesOfRemovedChunksServeTheNextOnes) {
  auto renderer = Renderer::CreateNull();
  const MeshBuffers block = OneBlock();
  for (int x = 0; x < 8; ++x) renderer->SetChunkMesh({x, 0}, 1, block.view());
  // A frame's new chunks come before the old ones are dropped, as in the world bridge.
  for (int x = 8; x < 200; ++x) {
    renderer->SetChunkMesh({x, 0}, 1, block.view());
    renderer->RemoveChunkMesh({x - 8, 0});
  }
  EXPECT_EQ(renderer->stats().meshObjectsMade, 9);
  EXPECT_EQ(renderer->meshMemory().meshObjects, 9u);
  EXPECT_EQ(renderer->ChunkMeshCount(), 8u);
  renderer->ClearChunkMeshes();
  EXPECT_EQ(renderer->meshMemory().meshObjects, 0u);
  renderer->SetChunkMesh({0, 0}, 1, block.view());
  EXPECT_EQ(renderer->stats().meshObjectsMade, 10) << "a cleared renderer keeps no spare";
}

// Reused buffers get storage for their new data: never less, at most a quarter more
// (past the smallest step), and the same size for data of about the same size, which
// drivers recycle.
TEST(Renderer, BufferStorageFitsTheDataWithinAQuarter) {
  EXPECT_EQ(BufferStorageFor(0), 0u);
  for (size_t bytes = 1; bytes < (size_t(1) << 26); bytes = bytes * 3 / 2 + 7) {
    const size_t storage = BufferStorageFor(bytes);
    EXPECT_GE(storage, bytes);
    EXPECT_LE(storage, std::max(kMinBufferStorage, bytes + bytes / 4)) << bytes;
    EXPECT_EQ(BufferStorageFor(storage), storage) << "a size of storage is its own step";
  }
  EXPECT_EQ(BufferStorageFor(200'000), BufferStorageFor(210'000));
}

TEST(Renderer, MalformedMeshIsRefusedAndTheOldOneKept) {
  auto renderer = Renderer::CreateNull();
  const MeshBuffers good = OneBlock();
  renderer->SetChunkMesh({2, 2}, 1, good.view());
  MeshBuffers bad = good;
  bad.indices.back() = uint32_t(bad.positions.size());
  EXPECT_THROW(renderer->SetChunkMesh({2, 2}, 2, bad.view()), std::invalid_argument);
  EXPECT_EQ(renderer->ChunkMeshVersion({2, 2}), 1u);
  EXPECT_THROW(renderer->SetChunkMesh({3, 3}, 1, bad.view()), std::invalid_argument);
  EXPECT_FALSE(renderer->ChunkMeshVersion({3, 3}).has_value());
}

TEST(Renderer, DrawsOnlyChunksInView) {
  auto renderer = Renderer::CreateNull();
  const MeshBuffers block = OneBlock();
  for (int x = -4; x <= 4; ++x)
    for (int z = -4; z <= 4; ++z) renderer->SetChunkMesh({x, z}, 1, block.view());
  renderer->camera().position = {8, 80, 8};
  renderer->DrawFrame(1280, 720);
  const FrameStats& stats = renderer->stats();
  EXPECT_EQ(stats.meshesDrawn + stats.meshesCulled, 81);
  EXPECT_GT(stats.meshesCulled, 30);  // everything behind the camera at least
  EXPECT_GT(stats.meshesDrawn, 9);
  EXPECT_FLOAT_EQ(renderer->camera().aspect, 1280.0f / 720.0f);
}

TEST(Renderer, CoveredFrameDrawsNoMeshAndOnlyThatFrame) {
  auto renderer = Renderer::CreateNull();
  const MeshBuffers block = OneBlock();
  for (int x = -2; x <= 2; ++x)
    for (int z = -2; z <= 2; ++z) renderer->SetChunkMesh({x, z}, 1, block.view());
  renderer->camera().position = {8, 80, 8};
  renderer->DrawFrame(1280, 720);
  const int drawn = renderer->stats().meshesDrawn;
  ASSERT_GT(drawn, 0);
  renderer->CoverWorldInNextFrame();
  renderer->DrawFrame(1280, 720);
  EXPECT_EQ(renderer->stats().meshesDrawn, 0);
  EXPECT_EQ(renderer->stats().drawCalls, 0);
  // A picture is never covered, and the frame after the covered one draws the world again.
  renderer->CoverWorldInNextFrame();
  renderer->RenderToImage(64, 36);
  EXPECT_GT(renderer->stats().meshesDrawn, 0);
  renderer->DrawFrame(1280, 720);
  EXPECT_EQ(renderer->stats().meshesDrawn, 0);
  renderer->DrawFrame(1280, 720);
  EXPECT_EQ(renderer->stats().meshesDrawn, drawn);
}

// A row of chunks straight ahead of the camera, with the fog from 60 to 100 blocks away:
// the chunks from the eighth on (their near side 104 blocks off) show only sky and are
// left out, unless the comparison path is asked for or the sky shows the backdrop picture;
// the first four (their far corner at most 57 blocks off) are drawn without the fog.
struct FogCase {
  const char* name;
  bool packed;
  float backdropWeight;
  int beyondFog;
  int beforeFog;
};

TEST(Renderer, LeavesOutOnlyChunksWhollyPastTheFogAndTheFogOnlyWhereItIsZero) {
  const FogCase cases[] = {
      {"packed", true, 0.0f, 14, 4},
      {"comparison path", false, 0.0f, 0, 0},
      {"backdrop shown", true, 1.0f, 0, 4},
  };
  const MeshBuffers block = OneBlock();
  for (const FogCase& c : cases) {
    auto renderer = Renderer::CreateNull();
    renderer->SetPackedMeshes(c.packed);
    renderer->SetGlobalFloat("_FogDistance", 100.0f);
    renderer->SetGlobalFloat("_BackdropWeight", c.backdropWeight);
    for (int z = 0; z <= 20; ++z) renderer->SetChunkMesh({0, z}, 1, block.view());
    renderer->camera().position = {8.0f, 64.5f, 8.0f};
    renderer->DrawFrame(1280, 720);
    const FrameStats& stats = renderer->stats();
    EXPECT_EQ(stats.meshesBeyondFog, c.beyondFog) << c.name;
    EXPECT_EQ(stats.meshesBeforeFog, c.beforeFog) << c.name;
    EXPECT_EQ(stats.meshesDrawn + stats.meshesBeyondFog + stats.meshesCulled, 21) << c.name;
    EXPECT_EQ(stats.meshesCulled, 0) << c.name;
  }
}

TEST(Renderer, NullPicturesHaveTheAskedSize) {
  auto renderer = Renderer::CreateNull();
  int overlayCalls = 0;
  renderer->SetOverlay([&](int w, int h) { overlayCalls += (w == 64 && h == 32); });
  const Image frame = renderer->RenderToImage(64, 32);
  EXPECT_EQ(frame.width, 64);
  EXPECT_EQ(frame.height, 32);
  const Image sphere = renderer->Capture360({0, 100, 0}, 16, 64, 32);
  EXPECT_EQ(sphere.pixels.size(), 64u * 32u * 4u);
  EXPECT_FLOAT_EQ(renderer->globals().floats.at("_FogDistance"), Renderer::kDefaultFogDistance);
}

}  // namespace
}  // namespace oak::gfx
