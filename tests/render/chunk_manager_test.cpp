#include "render/chunk_manager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <chrono>
#include <future>
#include <thread>
#include <map>
#include <optional>
#include <set>

#include <unistd.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/frame_driver.h"
#include "platform/core/log.h"
#include "platform/noise/noise.h"
#include "save/save_data_manager.h"

namespace oak {
namespace {

using B = BlockTypes;
constexpr int32_t kSeed = 1234;

// Stands in for the game manager (ends start-up once the square is built) and the world
// facade (passes the camera to the chunk update after all updates).
class CameraRig : public Behaviour {
 public:
  void Update() override {
    if (endStartup && manager->isInStartup && manager->StartupFinished()) manager->isInStartup = false;
  }
  void LateUpdate() override {
    debugText = "Seed: 1";
    if (beforeChunks) beforeChunks();
    manager->UpdateChunks(position, forward, debugText);
    if (afterChunks) afterChunks();
  }
  // Look at the queues just after the frame task's hand-over and after the chunk update.
  std::function<void()> beforeChunks, afterChunks;
  ChunkManager* manager = nullptr;
  glm::vec3 position{0.0f, 80.0f, 0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  std::string debugText;
  bool endStartup = true;
};

class ChunkManagerTest : public ::testing::Test {
 protected:
  void Start(int distance, bool startup = true, glm::vec3 position = {0.0f, 80.0f, 0.0f}, JobSystem* jobs = nullptr) {
    driver = std::make_unique<FrameDriver>();
    driver->RegisterScene("Game", 3, [&](Scene& scene) {
      manager = &scene.Add<ChunkManager>();
      rig = &scene.Add<CameraRig>();
      rig->manager = manager;
      rig->position = position;
      manager->isInStartup = startup;
      manager->jobs = jobs;
      manager->changeStore = changeStore;
      manager->packForGpu = packForGpu;
      if (earlySeed) manager->StartTerrainEarly(distance, *earlySeed);
      manager->Initialize(distance, 8, &mapper, kSeed);
    });
    driver->LoadScene("Game");
    driver->Step(1);
  }
  // With workers: frames until nothing waits in the load queue and the chunks at and next to
  // the origin are built; a millisecond's sleep a frame gives the workers time however
  // slow the machine.
  bool StepUntilAroundTheOriginBuilt() {
    return driver->StepUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return manager->loadQueue.empty() && manager->chunkMap.contains({0, 0}) && manager->chunkMap.contains({1, 1});
        },
        20000);
  }
  std::set<Vec2i> Active() const { return {manager->activeChunks.begin(), manager->activeChunks.end()}; }
  // Where the world started by Start keeps its changes; none unless a test gives one.
  const ChunkChangeStore* changeStore = nullptr;
  bool packForGpu = true;
  // The seed whose terrain Start has the manager begin before Initialize, if any.
  std::optional<int32_t> earlySeed;
  // The blocks of every chunk data in memory.
  std::map<Vec2i, BlockArray> Blocks() const {
    std::map<Vec2i, BlockArray> out;
    for (const auto& [position, data] : manager->chunkDataManager->data) out.emplace(position, data->GetBlocks());
    return out;
  }
  void Settle(int frames = 400) {
    // Streaming has settled when the queues stay empty for a few frames in a row.
    int quiet = 0;
    driver->StepUntil(
        [&] {
          quiet = manager->loadQueue.empty() && manager->GetUnloadQueue().empty() ? quiet + 1 : 0;
          return quiet >= 4;
        },
        frames);
  }
  int TopSolid(Vec2i chunk, int x, int z) const {
    for (int y = 255; y >= 0; --y)
      if (manager->GetBlock(chunk, x, y, z) != B::AIR) return y;
    return -1;
  }

  std::unique_ptr<FrameDriver> driver;
  TextureMapper mapper;
  ChunkManager* manager = nullptr;
  CameraRig* rig = nullptr;
};

TEST(ChunkManagerCameraTest, CameraChunkTruncatesTowardZero) {
  struct Case {
    float x, z;
    Vec2i chunk;
  } cases[] = {{-5, 3, {0, 0}}, {-15.9f, 15.9f, {0, 0}}, {-16, 16, {-1, 1}}, {-17.3f, 40, {-1, 2}}, {33, -33, {2, -2}}};
  for (const Case& c : cases) EXPECT_EQ(ChunkManager::CameraChunk({c.x, 70, c.z}), c.chunk) << c.x << " " << c.z;
}

// Default settings; the camera at x = -5 streams around chunk 0, so the square runs from
// -7 to 8 on both axes.
TEST_F(ChunkManagerTest, StartupBuildsTheDefaultSquareEightPerFrameFromAPoolOf1024) {
  LogCapture log;
  Start(16, true, {-5.0f, 80.0f, -5.0f});
  rig->endStartup = false;
  EXPECT_EQ(log.Count("Chunk pool size: 1024"), 1);
  ASSERT_EQ(manager->chunks().size(), 1024u);
  for (size_t i = 0; i < 1024; ++i) EXPECT_EQ(manager->chunks()[i]->name, "Chunk " + std::to_string(i));
  size_t before = manager->activeChunks.size();
  int frames = 0;
  while (!manager->StartupFinished() && frames < 400) {
    driver->Step(1);
    EXPECT_LE(manager->activeChunks.size() - before, 8u);
    before = manager->activeChunks.size();
    ++frames;
  }
  ASSERT_TRUE(manager->StartupFinished());
  driver->Step(20);
  std::set<Vec2i> square;
  for (int x = -7; x <= 8; ++x)
    for (int z = -7; z <= 8; ++z) square.insert({x, z});
  EXPECT_EQ(Active(), square);
  // Build order: the pool hands out its objects front first.
  const auto positions = manager->GetActiveChunkPositions();
  ASSERT_TRUE(positions.has_value());
  ASSERT_EQ(positions->size(), 256u);
  for (size_t i = 0; i < positions->size(); ++i) {
    EXPECT_EQ(manager->chunks()[i]->position, (*positions)[i]);
    EXPECT_TRUE(manager->chunks()[i]->active);
  }
  EXPECT_EQ(manager->chunkPool.size() + manager->chunkMap.size(), 1024u);
  EXPECT_THAT(rig->debugText, ::testing::MatchesRegex(R"(Seed: 1 / Chunks \(Q:0 R:0 A:256 M:[0-9]+\))"));
}

// After start-up, with distance 4: looking straight up or down every position in range
// (corner nearer than 64) is ahead; looking along +z the ones behind beyond 48 are not.
TEST_F(ChunkManagerTest, LookingStraightUpCountsEverythingInRangeAsAhead) {
  struct Case {
    glm::vec3 forward;
    bool all;
  } cases[] = {{{0, 1, 0}, true}, {{0, -1, 0}, true}, {{0, 0, 1}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forward.y);
    Start(4, false, {8.0f, 80.0f, 8.0f});
    rig->forward = c.forward;
    Settle();
    std::set<Vec2i> inRange;
    for (int x = -4; x < 4; ++x)
      for (int z = -4; z < 4; ++z)
        if (glm::length(glm::vec2(16.0f * float(x) - 8.0f, 16.0f * float(z) - 8.0f)) < 64.0f) inRange.insert({x, z});
    const std::set<Vec2i> active = Active();
    if (c.all) {
      EXPECT_EQ(active, inRange);
    } else {
      EXPECT_TRUE(active.contains({0, 3}));
      EXPECT_FALSE(active.contains({0, -3}));
      EXPECT_LT(active.size(), inRange.size());
    }
  }
}

TEST_F(ChunkManagerTest, ReadsAndChangesNeedABuiltChunk) {
  Start(4, false);
  Settle();
  ASSERT_TRUE(manager->chunkMap.contains({0, 0}));
  EXPECT_NO_THROW(manager->GetBlock({0, 0}, 3, 10, 3));
  try {
    manager->GetBlock({40, 40}, 3, 10, 3);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Chunk is not available");
  }
  EXPECT_THROW(manager->Modify({40, 40}, 3, 10, 3, B::STONE), std::runtime_error);
  EXPECT_TRUE(manager->GetModifiedRebuildQueue().empty());
}

// The queue after one change, by where the block lies and whether it was removed.
TEST_F(ChunkManagerTest, ChangeQueuesTheNeighbourhoodAcrossTheBorderFirstOnRemoval) {
  Start(4, false);
  Settle();
  const Vec2i c(0, 0), F(0, 1), Bk(0, -1), L(-1, 0), R(1, 0);
  const std::vector<Vec2i> diagonals = {c + F + L, c + F + R, c + Bk + L, c + Bk + R};
  struct Case {
    const char* name;
    int x, z;
    bool remove;
    std::vector<Vec2i> first;
  } cases[] = {
      {"remove at x = 15", 15, 5, true, {c + R, c, c + F, c + Bk, c + L}},
      {"place at x = 15", 15, 5, false, {c, c + F, c + Bk, c + L, c + R}},
      {"remove at x = 0, z = 15", 0, 15, true, {c + L, c + F, c, c + Bk, c + R}},
      {"remove inside", 7, 7, true, {c, c + F, c + Bk, c + L, c + R}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const int y = TopSolid(c, k.x, k.z) + (k.remove ? 0 : 1);
    LogCapture log;
    ASSERT_TRUE(manager->Modify(c, k.x, y, k.z, k.remove ? B::AIR : B::PLANKS_OAK));
    EXPECT_EQ(log.Count(fmt::format("Chunk (0, 0) Modifying {} {} {} {}", k.x, y, k.z, k.remove ? 255 : 10)), 1);
    std::vector<Vec2i> expected = k.first;
    expected.insert(expected.end(), diagonals.begin(), diagonals.end());
    EXPECT_EQ(std::vector<Vec2i>(manager->GetModifiedRebuildQueue().begin(), manager->GetModifiedRebuildQueue().end()),
              expected);
    driver->Step(9);
    EXPECT_TRUE(manager->GetModifiedRebuildQueue().empty());
  }
}

// One change queues nine rebuilds, one per frame in normal play; until they ran, further
// changes are refused and nothing is loaded or unloaded, even with the camera moved away.
TEST_F(ChunkManagerTest, RebuildsGoFirstAndBlockFurtherChanges) {
  Start(4, false);
  Settle();
  const int y = TopSolid({0, 0}, 4, 4);
  std::map<Vec2i, uint64_t> versions;
  for (const auto& [p, chunk] : manager->chunkMap) versions[p] = chunk->meshVersion;
  ASSERT_TRUE(manager->Modify({0, 0}, 4, y, 4, B::AIR));
  EXPECT_EQ(manager->GetBlock({0, 0}, 4, y, 4), B::AIR);
  rig->position = {300.0f, 80.0f, 0.0f};
  const std::set<Vec2i> before = Active();
  for (int i = 9; i > 0; --i) {
    EXPECT_EQ(manager->GetModifiedRebuildQueue().size(), size_t(i));
    EXPECT_FALSE(manager->Modify({0, 0}, 4, y, 4, B::STONE));
    driver->Step(1);
    EXPECT_EQ(Active(), before);
  }
  EXPECT_TRUE(manager->GetModifiedRebuildQueue().empty());
  for (int dx = -1; dx <= 1; ++dx)
    for (int dz = -1; dz <= 1; ++dz) {
      const Chunk* chunk = manager->chunkMap.at({dx, dz});
      EXPECT_EQ(chunk->meshVersion, versions.at({dx, dz}) + 2) << dx << " " << dz;
    }
  driver->Step(2);
  EXPECT_NE(Active(), before);  // streaming resumes towards the moved camera
}

// Meshes made on a worker from data that changed before they were adopted are built
// again: every chunk ends with the mesh a build from the current data gives.
TEST_F(ChunkManagerTest, AMeshMadeFromDataChangedSinceIsBuiltAgain) {
  JobSystem jobs(1);
  Start(4, false, {0.0f, 80.0f, 0.0f}, &jobs);
  // The worker's pace depends on the machine: wait for the chunks themselves.
  const auto built = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int dx = -1; dx <= 2; ++dx)
      for (int dz = -1; dz <= 1; ++dz)
        if (!manager->chunkMap.contains({dx, dz})) return false;
    return true;
  };
  ASSERT_TRUE(driver->StepUntil(built, 20000));
  std::promise<void> open;
  std::shared_future<void> gate = open.get_future().share();
  auto blocker = jobs.Submit(
      [gate](unsigned) {
        gate.wait();
        return 0;
      },
      JobPriority::Urgent);
  const int y = TopSolid({0, 0}, 15, 4);
  ASSERT_TRUE(manager->Modify({0, 0}, 15, y, 4, B::AIR));
  // The nine meshes are being made from copies; their neighbour changes meanwhile.
  manager->chunkDataManager->Modify({1, 0}, 0, TopSolid({1, 0}, 0, 4) + 1, 4, B::GLOWSTONE);
  driver->Step(3);
  open.set_value();
  blocker.Take();
  ASSERT_TRUE(driver->StepUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return manager->GetModifiedRebuildQueue().empty();
      },
      20000));
  Chunk fresh;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dz = -1; dz <= 1; ++dz) {
      const Chunk& built = *manager->chunkMap.at({dx, dz});
      fresh.position = {dx, dz};
      fresh.Build(*manager->chunkDataManager, mapper);
      EXPECT_TRUE(built.mesh.positions == fresh.mesh.positions &&
                  built.mesh.colors.size() == fresh.mesh.colors.size() &&
                  std::equal(built.mesh.colors.begin(), built.mesh.colors.end(), fresh.mesh.colors.begin(),
                             [](Rgba8 a, Rgba8 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }))
          << dx << " " << dz;
    }
  }
}

// The mesh jobs asked for in one pass are those of neighbouring positions, which read
// mostly the same chunk data: they share one copy of each instead of making nine a job,
// and what they make is what a build here makes.
TEST_F(ChunkManagerTest, MeshJobsAskedForTogetherShareTheirCopies) {
  JobSystem jobs(1);
  // The worker waits at a gate throughout, so this thread runs every job when it needs its
  // result, one at a time and in a fixed order: the copies of a pass's jobs all live until
  // the last of them has run.
  std::promise<void> open, started;
  std::shared_future<void> gate = open.get_future().share();
  auto blocker = jobs.Submit(
      [gate, &started](unsigned) {
        started.set_value();
        gate.wait();
        return 0;
      },
      JobPriority::Urgent);
  started.get_future().wait();
  packForGpu = false;
  Start(4, true, {0.0f, 80.0f, 0.0f}, &jobs);
  // Still in start-up, which builds nothing beyond its square.
  rig->endStartup = false;
  ASSERT_TRUE(driver->StepUntil([&] { return manager->StartupFinished() && manager->loadQueue.empty(); }, 2000));
  open.set_value();
  blocker.Take();
  const ChunkManager::WorkCounts& counts = manager->workCounts();
  ASSERT_EQ(counts.meshJobs, manager->chunkMap.size());
  std::set<Vec2i> read;  // every chunk data some build read: the 3 x 3 squares of the built positions
  for (const auto& entry : manager->chunkMap)
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz) read.insert(entry.first + Vec2i{dx, dz});
  EXPECT_GE(counts.dataCopies, read.size());
  EXPECT_LE(counts.dataCopies, 9 * counts.meshJobs / 2) << "copies for " << counts.meshJobs << " jobs";
  Chunk fresh;
  for (const auto& [position, built] : manager->chunkMap) {
    fresh.position = position;
    fresh.Build(*manager->chunkDataManager, mapper);
    EXPECT_EQ(built->mesh.positions, fresh.mesh.positions) << ToString(position);
  }
}

// With its one worker busy, a frame makes the meshes in turn itself while its budget has
// room for them, and otherwise leaves them waiting, in order, for the worker.
TEST_F(ChunkManagerTest, MeshesTheWorkerHasNotStartedAreMadeHereOnlyWithinTheBudget) {
  JobSystem jobs(1);
  Start(4, false, {0.0f, 80.0f, 0.0f}, &jobs);
  ASSERT_TRUE(StepUntilAroundTheOriginBuilt());
  std::promise<void> running, open;
  std::shared_future<void> gate = open.get_future().share();
  auto blocker = jobs.Submit(
      [&running, gate](unsigned) {
        running.set_value();
        gate.wait();
        return 0;
      },
      JobPriority::Urgent);
  running.get_future().wait();

  manager->chunkWorkBudget = 0.0f;
  const uint64_t takenBefore = manager->workCounts().meshesTakenOver;
  const int y = TopSolid({0, 0}, 8, 8);
  ASSERT_TRUE(manager->Modify({0, 0}, 8, y, 8, B::AIR));
  const std::deque<Vec2i> order = manager->GetModifiedRebuildQueue();
  driver->Step(3);
  EXPECT_EQ(manager->GetModifiedRebuildQueue(), order) << "no room in the budget: nothing is made here";

  // Room for all nine in two frames even where a mesh takes a tenth of a second (a
  // sanitizer build on a loaded machine).
  manager->chunkWorkBudget = 60.0f;
  driver->Step(2);
  EXPECT_TRUE(manager->GetModifiedRebuildQueue().empty()) << "made here while the worker is held";
  Chunk fresh;
  for (const Vec2i p : order) {
    fresh.position = p;
    fresh.Build(*manager->chunkDataManager, mapper);
    EXPECT_EQ(manager->chunkMap.at(p)->mesh.positions, fresh.mesh.positions) << ToString(p);
  }
  EXPECT_EQ(manager->workCounts().meshesTakenOver - takenBefore, 9u);
  open.set_value();
  blocker.Take();
}

// The uploads a frame's meshes will cost count against its budget: while one upload takes
// all of it, a frame takes at most one rebuild (its first pass), in order; once uploads are
// free, the budget lets a frame take a pass per mesh.
TEST_F(ChunkManagerTest, UploadsOwedByAFramesMeshesCountAgainstItsBudget) {
  JobSystem jobs(1);
  Start(4, false, {0.0f, 80.0f, 0.0f}, &jobs);
  ASSERT_TRUE(StepUntilAroundTheOriginBuilt());
  manager->chunkWorkBudget = 1.0f;
  manager->meshUploadSeconds = 1.0f;
  const double chargedBefore = manager->workCounts().uploadCharged;
  ASSERT_TRUE(manager->Modify({0, 0}, 8, TopSolid({0, 0}, 8, 8), 8, B::AIR));
  const std::deque<Vec2i> order = manager->GetModifiedRebuildQueue();
  for (int frame = 0; frame < 6; ++frame) {
    const size_t before = manager->GetModifiedRebuildQueue().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    driver->Step(1);
    const std::deque<Vec2i>& left = manager->GetModifiedRebuildQueue();
    EXPECT_LE(before - left.size(), 1u) << "frame " << frame;
    EXPECT_TRUE(std::equal(left.begin(), left.end(), order.end() - std::ptrdiff_t(left.size()))) << "frame " << frame;
  }
  const size_t rebuiltWhileCharged = order.size() - manager->GetModifiedRebuildQueue().size();
  EXPECT_DOUBLE_EQ(manager->workCounts().uploadCharged - chargedBefore, double(rebuiltWhileCharged));
  manager->meshUploadSeconds = 0.0f;
  driver->Step(2);
  EXPECT_TRUE(manager->GetModifiedRebuildQueue().empty()) << "up to eight passes a frame once uploads are free";
}

// Built inline or on a worker, a mesh comes packed exactly as the renderer would pack it
// (into a palette of its own); switched off, it does not.
TEST_F(ChunkManagerTest, BuildsPackTheirMeshesForTheGpuInlineAndOnWorkers) {
  for (const int workers : {0, 1, -1}) {
    JobSystem jobs(unsigned(std::max(workers, 0)));
    packForGpu = workers >= 0;
    Start(2, true, {0.0f, 80.0f, 0.0f}, workers > 0 ? &jobs : nullptr);
    ASSERT_TRUE(driver->StepUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return manager->StartupFinished();
        },
        20000))
        << workers;
    ASSERT_FALSE(manager->chunkMap.empty());
    for (const auto& [position, chunk] : manager->chunkMap) {
      const gfx::PrepackedMesh& packed = chunk->mesh.packed;
      ASSERT_EQ(packed.done, packForGpu) << workers << " " << ToString(position);
      if (!packForGpu) continue;
      gfx::TintPalette palette;
      gfx::PackedMesh expected;
      ASSERT_EQ(gfx::PackMesh(ViewOf(chunk->mesh), palette, expected), std::nullopt);
      EXPECT_EQ(packed.failure, std::nullopt);
      EXPECT_EQ(packed.tints.tints(), palette.tints());
      ASSERT_EQ(packed.packed.vertices.size(), expected.vertices.size());
      EXPECT_TRUE(
          std::equal(expected.vertices.begin(), expected.vertices.end(), packed.packed.vertices.begin(),
                     [](gfx::PackedVertex a, gfx::PackedVertex b) { return a.word0 == b.word0 && a.word1 == b.word1; }))
          << workers << " " << ToString(position);
    }
    driver.reset();
  }
}

// Distance 2 streams a radius of 32 blocks, less than the 48 that count as near. A camera
// held still in chunk (1, 1) (where the first cycles, from the origin, queued the wrong
// square) must end up with exactly the positions in range built, and then build nothing
// more: no position is loaded only to be dropped by the next cycle.
TEST_F(ChunkManagerTest, AtDistanceTwoStreamingSettlesOnThePositionsInRange) {
  const glm::vec3 camera{20.25f, 80.0f, 18.5f};
  std::set<Vec2i> inRange;
  for (int x = -1; x <= 2; ++x)
    for (int z = -1; z <= 2; ++z)
      if (glm::length(glm::vec2(16.0f * float(x) - camera.x, 16.0f * float(z) - camera.z)) < 32.0f)
        inRange.insert({x, z});
  ASSERT_TRUE(inRange.contains({1, 1}));
  for (const bool startup : {true, false}) {
    SCOPED_TRACE(startup);
    Start(2, startup, camera);
    Settle();
    EXPECT_FALSE(manager->isInStartup);
    EXPECT_EQ(Active(), inRange);
    std::vector<uint64_t> versions;
    for (const auto& chunk : manager->chunks()) versions.push_back(chunk->meshVersion);
    const std::vector<Vec2i> active = manager->activeChunks;
    driver->Step(30);
    EXPECT_EQ(manager->activeChunks, active);
    for (size_t i = 0; i < versions.size(); ++i) EXPECT_EQ(manager->chunks()[i]->meshVersion, versions[i]) << i;
    driver.reset();
  }
}

TEST_F(ChunkManagerTest, QueuedPositionThatIsAlreadyBuiltIsDroppedWithoutABuild) {
  Start(4, false);
  Settle();
  Chunk* chunk = manager->chunkMap.at({0, 0});
  const uint64_t version = chunk->meshVersion;
  manager->loadQueue.insert(manager->loadQueue.begin(), Vec2i{0, 0});
  driver->Step(1);
  EXPECT_EQ(chunk->meshVersion, version);
  EXPECT_TRUE(std::find(manager->loadQueue.begin(), manager->loadQueue.end(), Vec2i{0, 0}) == manager->loadQueue.end());
}

// With workers after start-up, a position built while it waited to be handed over is not
// queued again, and the data a frame makes gets its details in that frame, so its mesh can
// be asked for at once, as long as the frame's budget lasts (here it always does, or never).
// The one-thread mode keeps the plain rules: there a flight queues built positions and
// leaves fresh data waiting for the next frame's details.
TEST_F(ChunkManagerTest, WithWorkersQueuedPositionsAreNeitherBuiltNorWaitingForDetails) {
  struct Case {
    bool workers;
    float budget;
    bool detailsAtOnce;
  } cases[] = {{false, 0.004f, false}, {true, 60.0f, true}, {true, 0.0f, false}};
  for (const Case& c : cases) {
    const bool workers = c.workers;
    SCOPED_TRACE(testing::Message() << "workers " << workers << ", budget " << c.budget);
    JobSystem jobs(1);
    Start(6, false, {8.0f, 80.0f, 8.0f}, workers ? &jobs : nullptr);
    manager->chunkWorkBudget = c.budget;
    int builtInQueue = 0, waitingForDetails = 0;
    rig->beforeChunks = [&] {
      for (const Vec2i p : manager->loadQueue) builtInQueue += manager->chunkMap.contains(p) ? 1 : 0;
    };
    rig->afterChunks = [&] {
      const auto& data = manager->chunkDataManager->data;
      for (const Vec2i p : manager->loadQueue) {
        bool footprint = true, ready = true;
        for (int dx = -2; dx <= 2; ++dx) {
          for (int dz = -2; dz <= 2; ++dz) {
            if (std::abs(dx) + std::abs(dz) > 3) continue;
            const auto it = data.find(p + Vec2i(dx, dz));
            footprint = footprint && it != data.end();
            if (std::abs(dx) <= 1 && std::abs(dz) <= 1) ready = ready && it != data.end() && it->second->chunkReady;
          }
        }
        waitingForDetails += footprint && !ready ? 1 : 0;
      }
    };
    for (int frame = 0; frame < 240; ++frame) {
      rig->position.z += 1.0f;
      driver->Step(1);
      if (workers) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Then until what the camera asks for where it stopped is built (58 chunks).
    ASSERT_TRUE(driver->StepUntil(
        [&] {
          if (workers) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return manager->activeChunks.size() >= 50;
        },
        20000));
    if (workers) {
      EXPECT_EQ(builtInQueue, 0);
    } else {
      EXPECT_GT(builtInQueue, 0);
    }
    if (c.detailsAtOnce) {
      EXPECT_EQ(waitingForDetails, 0);
    } else {
      EXPECT_GT(waitingForDetails, 0);
    }
    driver.reset();
  }
}

// The frame task's scan and choice after start-up, written out plainly: lists searched
// front to back and the angle taken with acos for every position. What a cycle could not
// hand over stays in copyOfLoad for the next one.
struct PlainHandOver {
  int distance = 0;
  size_t queueSize = 8;
  bool skipBuilt = false;  // with workers, positions built meanwhile are passed over
  std::deque<Vec2i> copyOfLoad;

  void Run(glm::vec3 camera, glm::vec3 cameraForward, const std::vector<Vec2i>& active, const std::set<Vec2i>& built,
           std::vector<Vec2i>& loadQueue, std::deque<Vec2i>& unloadQueue) {
    const Vec2i centre = ChunkManager::CameraChunk(camera);
    glm::vec3 forward(cameraForward.x, 0.0f, cameraForward.z);
    const float length = glm::length(forward);
    forward = length > 0.00001f ? forward / length : glm::vec3(0.0f);
    std::vector<Vec2i> visible, inRange;
    for (int i = 0; i < 2 * distance; ++i) {
      for (int j = 0; j < 2 * distance; ++j) {
        const Vec2i p(centre.x - distance + j, centre.y - distance + i);
        const glm::vec3 v =
            glm::vec3(16.0f * float(p.x), 0.0f, 16.0f * float(p.y)) - glm::vec3(camera.x, 0.0f, camera.z);
        const float d = glm::length(v);
        const float lengths = d * glm::length(forward);
        const float angle =
            lengths < 1e-15f ? 0.0f : glm::degrees(std::acos(std::clamp(glm::dot(v, forward) / lengths, -1.0f, 1.0f)));
        const bool in = d < 16.0f * float(distance);
        if (in) inRange.push_back(p);
        if (in && (d < 48.0f || angle < 70.0f)) visible.push_back(p);
      }
    }
    const auto far = [centre](Vec2i p) { return glm::length(glm::vec2(p.x - centre.x, p.y - centre.y)); };
    std::stable_sort(visible.begin(), visible.end(), [&](Vec2i a, Vec2i b) { return far(a) < far(b); });
    const auto has = [](const auto& list, Vec2i p) { return std::find(list.begin(), list.end(), p) != list.end(); };
    for (auto it = active.rbegin(); it != active.rend(); ++it)
      if (!has(inRange, *it)) unloadQueue.push_back(*it);
    for (const Vec2i p : visible) {
      if (copyOfLoad.size() == queueSize) break;
      if (!has(active, p)) copyOfLoad.push_back(p);
    }
    while (!copyOfLoad.empty() && loadQueue.size() != queueSize) {
      const Vec2i p = copyOfLoad.front();
      copyOfLoad.pop_front();
      if (skipBuilt && built.contains(p)) continue;
      if (!has(loadQueue, p)) loadQueue.push_back(p);
    }
  }
};

// Every hand-over of a flight that turns, crosses x = 0 (where camera chunks truncate toward
// zero), looks straight down for a while and turns back is the plain reading's, in both
// modes. A cycle scans with the camera of the chunk update before last (it scans right
// after its hand-over, before the frame's update) and hands over against the lists the
// last update left.
TEST_F(ChunkManagerTest, HandOversMatchAPlainReadingOfTheScanAndChoice) {
  for (const bool workers : {false, true}) {
    SCOPED_TRACE(workers);
    JobSystem jobs(1);
    Start(5, false, {40.0f, 80.0f, 8.0f}, workers ? &jobs : nullptr);
    // Settled, nothing waits in the task's copyOfLoad either, so the plain reading starts
    // from the same lists.
    int quiet = 0;
    ASSERT_TRUE(driver->StepUntil(
        [&] {
          if (workers) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          quiet = manager->loadQueue.empty() && manager->GetUnloadQueue().empty() ? quiet + 1 : 0;
          return quiet >= 4;
        },
        20000));
    PlainHandOver plain{.distance = 5, .skipBuilt = workers, .copyOfLoad = {}};
    struct State {
      glm::vec3 position, forward;
      std::vector<Vec2i> active, loadQueue;
      std::deque<Vec2i> unloadQueue;
      std::set<Vec2i> built;
    };
    const auto record = [&] {
      State s{rig->position, rig->forward, manager->activeChunks, manager->loadQueue, manager->GetUnloadQueue(), {}};
      for (const auto& [p, chunk] : manager->chunkMap) s.built.insert(p);
      return s;
    };
    std::vector<State> states = {record(), record()};
    int handOvers = 0, queued = 0;
    rig->beforeChunks = [&] {
      const State& scanned = states[states.size() - 2];
      State expected = states.back();
      plain.Run(scanned.position, scanned.forward, expected.active, expected.built, expected.loadQueue,
                expected.unloadQueue);
      ASSERT_EQ(manager->loadQueue, expected.loadQueue) << "hand-over " << handOvers;
      ASSERT_EQ(manager->GetUnloadQueue(), expected.unloadQueue) << "hand-over " << handOvers;
      queued += int(expected.loadQueue.size() - states.back().loadQueue.size());
      ++handOvers;
    };
    rig->afterChunks = [&] { states.push_back(record()); };
    float yaw = 0.0f;  // degrees from +z toward -x
    for (int frame = 0; frame < 360 && !HasFatalFailure(); ++frame) {
      if (frame < 120) {
        yaw += 1.5f;
      } else if (frame >= 200 && frame < 300) {
        yaw -= 2.5f;
      }
      const float radians = glm::radians(yaw);
      rig->forward = frame >= 150 && frame < 180 ? glm::vec3(0.0f, -1.0f, 0.0f)
                                                 : glm::vec3(-std::sin(radians), -0.3f, std::cos(radians));
      rig->position += 1.5f * glm::vec3(-std::sin(radians), 0.0f, std::cos(radians));
      driver->Step(1);
      if (workers) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(handOvers, 360);
    // How much a worker builds meanwhile depends on the machine; alone, this thread builds
    // one a frame.
    if (!workers) {
      EXPECT_GT(queued, 100);
    }
    EXPECT_LT(rig->position.x, -16.0f);
    driver.reset();
  }
}

// Camera in chunk (0, 0), moving slowly along +z, the way it looks, distance 6: the square's
// rows run from -6 to 5, so no position asked for needs chunk (0, 8), but (0, 6) will be
// asked for as soon as the camera moves into the next row. With workers its terrain is made
// ahead, without making chunk data; the one-thread mode makes nothing that is not asked for.
TEST_F(ChunkManagerTest, WithWorkersTheTerrainOfPositionsAboutToBeAskedForIsMadeAhead) {
  for (const bool workers : {false, true}) {
    SCOPED_TRACE(workers);
    JobSystem jobs(1);
    Start(6, false, {8.0f, 80.0f, 8.0f}, workers ? &jobs : nullptr);
    Settle();
    const Vec2i upcoming{0, 6};
    const bool made = driver->StepUntil(
        [&] {
          // Forward, back to the start of the chunk row now and then, never into the next.
          rig->position.z = rig->position.z < 15.0f ? rig->position.z + 0.01f : 8.0f;
          if (workers) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return manager->chunkDataManager->TerrainReadyFor(upcoming);
        },
        workers ? 100000 : 50);
    EXPECT_EQ(made, workers);
    EXPECT_FALSE(manager->chunkDataManager->data.contains({0, 8}));
    EXPECT_FALSE(manager->chunkMap.contains(upcoming));
    driver.reset();
  }
}

// The only worker is held for the whole test, so whatever is built was made on the main
// thread: the terrain of queued positions that no worker started, and their meshes, each
// while the frame's budget has room.
// Terrain begun before Initialize (while the world is still being written) covers the
// start-up square, and serves its loads only when the world has the seed it was made for.
TEST_F(ChunkManagerTest, TerrainStartedEarlyServesTheStartupOnlyForItsOwnSeed) {
  Start(4);
  rig->endStartup = false;
  ASSERT_TRUE(driver->StepUntil([&] { return manager->StartupFinished() && manager->loadQueue.empty(); }, 2000));
  const std::map<Vec2i, BlockArray> expected = Blocks();

  for (const int32_t seed : {kSeed, kSeed + 1}) {
    JobSystem jobs(2);
    earlySeed = seed;
    Start(4, true, {0.0f, 80.0f, 0.0f}, &jobs);
    rig->endStartup = false;
    const ChunkDataManager::TerrainCounts asked = manager->chunkDataManager->terrainCounts();
    ASSERT_TRUE(driver->StepUntil([&] { return manager->StartupFinished() && manager->loadQueue.empty(); }, 20000));
    const ChunkDataManager::TerrainCounts& counts = manager->chunkDataManager->terrainCounts();
    if (seed == kSeed) {
      // All asked for before the first frame (with the near positions beyond the square,
      // which stream next), and every chunk data made from it.
      EXPECT_GE(asked.requested, expected.size());
      EXPECT_EQ(counts.requested, asked.requested);
      EXPECT_EQ(counts.adoptedFinished + counts.adoptedWaiting, expected.size());
    }
    EXPECT_TRUE(Blocks() == expected) << "early seed " << seed;
  }
}

TEST_F(ChunkManagerTest, WithTheWorkersBusyTheMainThreadMakesQueuedTerrainWithinItsBudget) {
  JobSystem jobs(1);
  std::promise<void> open;
  std::atomic<bool> running{false};
  auto gate = jobs.Submit([future = open.get_future().share(), &running](unsigned) {
    running = true;
    future.wait();
    return 0;
  });
  while (!running) std::this_thread::yield();
  Start(4, false, {8.0f, 80.0f, 8.0f}, &jobs);
  manager->chunkWorkBudget = 1.0f;  // room for a chunk's terrain even on a slow test machine
  const bool built = driver->StepUntil([&] { return manager->activeChunks.size() >= 10; }, 2000);
  EXPECT_TRUE(built);
  EXPECT_GT(manager->chunkDataManager->terrainCounts().madeHere, 0u);
  EXPECT_EQ(manager->chunkDataManager->terrainCounts().generatedInline, 0u);
  open.set_value();
  gate.Take();
  driver.reset();
}

// A build that throws (here: no texture for stone) is logged, ends the frame's passes and
// leaves pool, map and active list agreeing; once the cause is gone streaming goes on.
TEST_F(ChunkManagerTest, FailedBuildsAreLoggedAndStreamingGoesOn) {
  auto stone = mapper.map.extract(B::STONE);
  LogCapture log;
  Start(4, true);
  driver->Step(20);
  EXPECT_GT(log.CountContaining("Chunk update failed: No texture for block id 3"), 0);
  EXPECT_TRUE(manager->activeChunks.empty());
  EXPECT_TRUE(manager->chunkMap.empty());
  EXPECT_EQ(manager->chunkPool.size(), 64u);
  EXPECT_EQ(manager->chunkPool.front()->name, "Chunk 0");
  mapper.map.insert(std::move(stone));
  ASSERT_TRUE(driver->StepUntil([&] { return !manager->isInStartup; }, 200));
  EXPECT_EQ(manager->chunkPool.size() + manager->chunkMap.size(), 64u);
}

// A chunk whose change file cannot be read (a folder where chunk (3, 3)'s file belongs) is
// built without its changes, so streaming and start-up go on around it.
TEST_F(ChunkManagerTest, AnUnreadableChangeFileDoesNotStopStreaming) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("oak-render-manager-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / SaveDataManager::GetFileName({3, 3}));
  auto save = SaveDataManager::ForWorldFolder(folder);
  changeStore = save.get();
  LogCapture log;
  Start(4, false);
  rig->forward = {0, 1, 0};
  Settle(100);
  EXPECT_GT(log.CountContaining("The saved changes of chunk (3, 3) could not be read"), 0);
  EXPECT_TRUE(manager->chunkMap.contains({0, 0}));
  EXPECT_TRUE(manager->chunkMap.contains({2, 2}));
  EXPECT_TRUE(std::filesystem::is_directory(folder / SaveDataManager::GetFileName({3, 3})));
  save.reset();
  std::filesystem::remove_all(folder);
}

// Every pooled chunk is free or built, so the pool runs dry only when something took
// chunks out of it behind the manager's back. Where asserts are on, the first pass after
// that stops the program; elsewhere the ready positions stay queued with a warning and
// streaming goes on once the chunks are back.
TEST_F(ChunkManagerTest, AnEmptiedPoolIsCaughtOrLeavesPositionsQueuedWithAWarning) {
  // The child of a "fast" death test shares this process's data folder, which the
  // parent removes; no worker thread is running between frames.
  Start(4, true);
  std::deque<Chunk*> taken;
  LogCapture log;
  EXPECT_DEBUG_DEATH(
      {
        taken.swap(manager->chunkPool);
        driver->Step(5);
      },
      "the pool, chunkMap and activeChunks disagree");
#ifdef NDEBUG
  EXPECT_GT(log.CountContaining("No free chunk object to build"), 0);
  EXPECT_FALSE(manager->loadQueue.empty());
  EXPECT_TRUE(manager->activeChunks.empty());
  manager->chunkPool.swap(taken);
#endif
  ASSERT_TRUE(driver->StepUntil([&] { return !manager->isInStartup; }, 200));
}

}  // namespace
}  // namespace oak
