// Culling of sections hidden behind solid ground, on the null backend: what the walk
// leaves out must be exactly what the ground hides, and nothing near the camera.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gfx/renderer.h"
#include "test_meshes.h"

namespace oak::gfx {
namespace {

using testing::MeshBuffers;

// A 7 x 7 square of columns: solid ground to y = 63 with a cave through y 16..31 under
// all of it, one block standing on the ground at y = 64 and one on the cave floor at y = 16
// in every column.
constexpr int kRadius = 3;
constexpr float kSurfaceBlockY = 64, kCaveBlockY = 16;

bool Open(int, int y, int) { return y >= 64 || (y >= 16 && y < 32); }

SectionConnections GroundSections() {
  SectionConnections s{};
  s.fill(kAllFacesConnected);
  s[0] = s[2] = s[3] = 0;  // solid; the cave's section 1 and the air from 4 up are open
  return s;
}

struct Scene {
  bool surface = true;
  bool cave = true;
  bool culling = true;
};

std::unique_ptr<Renderer> Make(const Scene& scene) {
  auto renderer = Renderer::CreateNull();
  static const SectionConnections sections = GroundSections();
  MeshBuffers blocks;
  if (scene.surface) blocks.AddBlock({8, kSurfaceBlockY, 8}, {1, 0}, {255, 255, 255, 15});
  if (scene.cave) blocks.AddBlock({8, kCaveBlockY, 8}, {1, 0}, {200, 200, 200, 10});
  MeshView view = blocks.view();
  view.sections = sections;
  for (int x = -kRadius; x <= kRadius; ++x)
    for (int z = -kRadius; z <= kRadius; ++z) renderer->SetChunkMesh({x, z}, 1, view);
  if (scene.culling) renderer->SetOpenCellQuery(Open);
  return renderer;
}

// Level cameras with a wide view: the frustum's near and side planes stand upright and
// its top and bottom planes test a box by its bottom and its top, which the blocks of every
// scene share, so each scene passes the same chunks and the culled triangles compare
// exactly with a scene that lacks the hidden blocks.
FrameStats Draw(const Scene& scene, glm::vec3 eye, float yaw) {
  auto renderer = Make(scene);
  renderer->camera().position = eye;
  renderer->camera().rotation = RotationFromEuler({0, yaw, 0});
  renderer->camera().fieldOfView = 120.0f;
  renderer->DrawFrame(1280, 720);
  return renderer->stats();
}

struct WalkCase {
  std::string name;
  glm::vec3 eye;
  float yaw;
  Scene expected;  // the unculled scene whose triangles the culled one must submit
  bool culls;      // whether anything is left out at all
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class SectionCulling : public ::testing::TestWithParam<WalkCase> {};

TEST_P(SectionCulling, LeavesOutOnlyWhatTheGroundHides) {
  const WalkCase& c = GetParam();
  const FrameStats culled = Draw({}, c.eye, c.yaw);
  const FrameStats expected = Draw({c.expected.surface, c.expected.cave, false}, c.eye, c.yaw);
  const FrameStats everything = Draw({true, true, false}, c.eye, c.yaw);
  ASSERT_EQ(culled.meshesCulled, expected.meshesCulled) << "the frustum must pass the same chunks";
  EXPECT_EQ(culled.trianglesSubmitted, expected.trianglesSubmitted);
  EXPECT_GT(expected.trianglesSubmitted, 0);
  if (c.culls) EXPECT_LT(culled.trianglesSubmitted, everything.trianglesSubmitted);
  else EXPECT_EQ(culled.trianglesSubmitted, everything.trianglesSubmitted);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cameras, SectionCulling, ::testing::Values(
    // Above the ground: the cave blocks below it are not drawn.
    WalkCase{"AboveGround", {8.5f, 90.0f, -30.0f}, 10, {true, false, false}, true},
    // In the cave: the surface blocks above the ground are not drawn.
    WalkCase{"InTheCave", {8.5f, 17.5f, -30.0f}, 10, {false, true, false}, true},
    // Exactly on a section border and a column corner, in the air: nothing near is lost.
    WalkCase{"OnSectionAndColumnBorders", {16.0f, 80.0f, 16.0f}, 30, {true, false, false}, true},
    WalkCase{"InTheCaveAtAColumnCorner", {0.0f, 17.5f, 0.0f}, 200, {false, true, false}, true},
    // Inside the ground: a camera in solid cells sees through them, so nothing is culled.
    WalkCase{"InsideSolidGround", {8.5f, 40.5f, 8.5f}, 0, {true, true, false}, false},
    // In the cave's top cell, with the ground's cell above within the near plane's reach.
    WalkCase{"NearTheCaveCeiling", {8.5f, 31.95f, -30.0f}, 10, {true, true, false}, false}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST(SectionCulling, CountsTheMeshesItLeavesOutAndTheSectionsItReaches) {
  auto renderer = Make({});
  renderer->camera().position = {8.5f, 90.0f, -30.0f};
  renderer->camera().rotation = RotationFromEuler({35, 10, 0});
  renderer->DrawFrame(1280, 720);
  EXPECT_GT(renderer->stats().sectionsReached, 0);
  // From the cave looking steeply up, far columns pass the frustum by their surface blocks,
  // which the ground hides, while their cave lies below the view.
  renderer->camera().position = {8.5f, 17.5f, 8.5f};
  renderer->camera().rotation = RotationFromEuler({-60, 0, 0});
  renderer->DrawFrame(1280, 720);
  EXPECT_GT(renderer->stats().meshesOccluded, 0);
  renderer->camera().position = {8.5f, 90.0f, -30.0f};
  renderer->camera().rotation = RotationFromEuler({35, 10, 0});
  renderer->DrawFrame(1280, 720);
  const FrameStats& stats = renderer->stats();
  EXPECT_GT(stats.sectionsReached, 0);
  EXPECT_EQ(stats.meshesOccluded, 0);  // every column shows its surface block
  // Without the query the walk does not run.
  renderer->SetOpenCellQuery(nullptr);
  renderer->DrawFrame(1280, 720);
  EXPECT_EQ(renderer->stats().sectionsReached, 0);
}

}  // namespace
}  // namespace oak::gfx
