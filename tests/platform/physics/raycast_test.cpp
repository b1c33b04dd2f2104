/*
 * Checks ray casts against cells and bodies, first by comparison with a slow independent answer
 * and then on small scenes with known results. For the comparison, RandomWorld fills a grid and
 * lists the visible faces as triangles, NearestTriangle tries every one of them in double
 * precision, and the world's answer must agree on hit, distance, point, normal and cell. The
 * hand-made scenes cover what random rays seldom reach: starts inside cells, the lowest and
 * highest rows, length limits and layer masks.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/physics/physics_world.h"
#include "platform/physics/test_grid.h"

namespace oak::physics {
namespace {

using testing::TestGrid;
constexpr float kUnlimited = std::numeric_limits<float>::infinity();
// Every layer bit except 8, the layer given to the player body below. A set bit lets the ray hit
// that layer.
constexpr uint32_t kNoPlayer = ~(1u << 8);

// ---- Reference: the triangles a chunk mesh draws, intersected one by one ----

struct Triangle {
  glm::dvec3 a, b, c;
  Vec3i cell;
};

// Only a solid neighbour hides a face. Two see-through cells side by side therefore both keep the
// face between them, one facing each way.
bool Shows(CellKind neighbour) { return neighbour != CellKind::Solid; }

// Corners a, b, c, d of each face as the mesh builder writes them, with the neighbour tested.
void AddCellFaces(const CellQuery& grid, Vec3i p, std::vector<Triangle>& out) {
  const double x = p.x, y = p.y, z = p.z;
  struct Face {
    Vec3i neighbour;
    std::array<glm::dvec3, 4> v;
  };
  // The corner order makes cross(b - a, c - a) point out of the cell, which the front-face test
  // relies on. For the first face the edges are (0, 1, 0) and (0, 1, 1), and their cross product
  // is (1, 0, 0).
  const Face faces[] = {
      {{1, 0, 0}, {{{x + 1, y, z}, {x + 1, y + 1, z}, {x + 1, y + 1, z + 1}, {x + 1, y, z + 1}}}},
      {{-1, 0, 0}, {{{x, y, z + 1}, {x, y + 1, z + 1}, {x, y + 1, z}, {x, y, z}}}},
      {{0, 1, 0}, {{{x, y + 1, z}, {x, y + 1, z + 1}, {x + 1, y + 1, z + 1}, {x + 1, y + 1, z}}}},
      {{0, -1, 0}, {{{x, y, z + 1}, {x, y, z}, {x + 1, y, z}, {x + 1, y, z + 1}}}},
      {{0, 0, 1}, {{{x + 1, y, z + 1}, {x + 1, y + 1, z + 1}, {x, y + 1, z + 1}, {x, y, z + 1}}}},
      {{0, 0, -1}, {{{x, y, z}, {x, y + 1, z}, {x + 1, y + 1, z}, {x + 1, y, z}}}},
  };
  for (const Face& f : faces) {
    const Vec3i n = p + f.neighbour;
    if (!Shows(grid.Cell(n.x, n.y, n.z))) continue;
    out.push_back({f.v[0], f.v[1], f.v[2], p});
    // The second half starts at c and shares the diagonal a-c, so it keeps the same winding and
    // outward normal as the first.
    out.push_back({f.v[2], f.v[3], f.v[0], p});
  }
}

struct ReferenceHit {
  double t;
  glm::dvec3 normal;
  Vec3i cell;
};

// Moller-Trumbore, front faces only (the winding's normal against the ray).
std::optional<ReferenceHit> NearestTriangle(const std::vector<Triangle>& tris, glm::dvec3 o, glm::dvec3 d,
                                            double maxT) {
  std::optional<ReferenceHit> best;
  for (const Triangle& tri : tris) {
    const glm::dvec3 e1 = tri.b - tri.a, e2 = tri.c - tri.a;
    const glm::dvec3 normal = glm::cross(e1, e2);
    // Drops faces seen from behind or edge-on. This is why a ray that starts inside a cell passes
    // out through that cell's own faces.
    if (glm::dot(normal, d) >= 0) continue;
    const glm::dvec3 pv = glm::cross(d, e2);
    const double det = glm::dot(e1, pv);
    // After the test above det is positive, being minus the dot product just checked. This guards
    // the divisions below against rays that almost graze the plane.
    if (std::abs(det) < 1e-12) continue;
    const glm::dvec3 tv = o - tri.a;
    const double u = glm::dot(tv, pv) / det;
    // Edges count as inside here and in the next test, so a ray along the diagonal shared by two
    // triangles is not lost between them.
    if (u < 0 || u > 1) continue;
    const glm::dvec3 qv = glm::cross(tv, e1);
    const double v = glm::dot(d, qv) / det;
    if (v < 0 || u + v > 1) continue;
    const double t = glm::dot(e2, qv) / det;
    // d has unit length, so t is a distance and can be compared with maxT directly. On a tie the
    // triangle found first is kept.
    if (t < 0 || t > maxT || (best && t >= best->t)) continue;
    best = ReferenceHit{t, glm::normalize(normal), tri.cell};
  }
  return best;
}

// A random 8 x 8 x 8 block of cells around the origin, resting on the bottom row y = 0.
TestGrid RandomWorld(std::mt19937& rng, std::vector<Triangle>& tris) {
  TestGrid grid;
  std::uniform_int_distribution<int> pick(0, 99);
  for (int x = -4; x < 4; ++x)
    for (int y = 0; y < 8; ++y)
      for (int z = -4; z < 4; ++z) {
        const int r = pick(rng);
        // Of the values 0 to 99, 0 to 39 give solid, 40 to 54 see-through and the rest empty,
        // which is about 40, 15 and 45 percent.
        grid.Set({x, y, z}, r < 40 ? CellKind::Solid : r < 55 ? CellKind::SeeThroughSolid : CellKind::Empty);
      }
  // A second pass, because a face depends on its neighbour: during the first pass cells not yet
  // set would read as empty and add faces that are later hidden.
  for (int x = -4; x < 4; ++x)
    for (int y = 0; y < 8; ++y)
      for (int z = -4; z < 4; ++z)
        if (grid.Cell(x, y, z) != CellKind::Empty) AddCellFaces(grid, {x, y, z}, tris);
  return grid;
}

TEST(Raycast, MatchesTheMeshTrianglesOverRandomRays) {
  // The fixed seed replays the same worlds and rays on every run with a given standard library, so
  // the world and ray numbers in a failure lead back to the same case.
  std::mt19937 rng(20240611);
  int hits = 0, rays = 0;
  for (int worldIndex = 0; worldIndex < 4; ++worldIndex) {
    std::vector<Triangle> tris;
    TestGrid grid = RandomWorld(rng, tris);
    PhysicsWorld world;
    world.SetCellQuery(&grid);
    // Origins reach two units beyond the block on each side, so rays start outside it, in its gaps
    // and inside its cells.
    std::uniform_real_distribution<float> ox(-6, 6), oy(-2, 10), unit(-1, 1), len(0, 15);
    for (int i = 0; i < 2500; ++i, ++rays) {
      const glm::vec3 origin(ox(rng), oy(rng), ox(rng));
      glm::vec3 dir(unit(rng), unit(rng), unit(rng));
      if (glm::length(dir) < 1e-3f) continue;
      const float maxLength = i % 3 == 0 ? kUnlimited : len(rng);
      // Only the reference gets the normalised direction. The world is handed the raw one, so the
      // distances agree only if it takes the length out itself.
      const glm::dvec3 d = glm::normalize(glm::dvec3(dir));
      // For an unlimited ray 1e9 serves as the bound, far beyond a block 8 cells wide.
      const auto expected = NearestTriangle(tris, glm::dvec3(origin), d, std::min<double>(maxLength, 1e9));
      const auto actual = world.Raycast(origin, dir, maxLength, PhysicsWorld::kAllLayers);
      SCOPED_TRACE(::testing::Message() << "world " << worldIndex << " ray " << i);
      // Stops the test on a mismatch, so past the next line both results are known to hold a
      // value.
      ASSERT_EQ(actual.has_value(), expected.has_value());
      if (!expected) continue;
      ++hits;
      const glm::dvec3 point = glm::dvec3(origin) + d * expected->t;
      EXPECT_NEAR(actual->distance, expected->t, 1e-4);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(actual->point[k], point[k], 1e-4);
        // Compared exactly, since each normal is a unit vector along one axis.
        EXPECT_EQ(actual->normal[k], float(expected->normal[k]));
      }
      EXPECT_EQ(actual->cell, expected->cell);
      EXPECT_TRUE(actual->IsBlock());
    }
  }
  EXPECT_GT(hits, rays / 3);  // the comparison must be mostly about hits
}

// ---- Faces and bounds on hand-made grids ----

struct FaceCase {
  const char* name;
  std::vector<std::pair<Vec3i, CellKind>> cells;
  glm::vec3 origin, direction;
  // When false, the ray must miss, and the cell and normal after it are not looked at.
  bool hit;
  Vec3i cell;
  glm::vec3 normal;
};

void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

class RayFaces : public ::testing::TestWithParam<FaceCase> {};

// In SolidToLeavesHasNoFace the ray leaves solid cell 0 and enters see-through cell 1, whose near
// face is hidden by the solid one. It leaves cell 1 through the back of a face, which does not
// count, and so first hits cell 3.
TEST_P(RayFaces, HitsExactlyTheDrawnFaces) {
  const FaceCase& c = GetParam();
  TestGrid grid;
  for (const auto& [cell, kind] : c.cells) grid.Set(cell, kind);
  PhysicsWorld world;
  world.SetCellQuery(&grid);
  const auto hit = world.Raycast(c.origin, c.direction, kUnlimited, kNoPlayer);
  ASSERT_EQ(hit.has_value(), c.hit);
  if (!hit) return;
  EXPECT_EQ(hit->cell, c.cell);
  EXPECT_EQ(hit->normal, c.normal);
}

using namespace testing::cells;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, RayFaces,
    ::testing::Values(
        FaceCase{"StartInsideSolidSeesNoOwnFace", {{{0, 10, 0}, S}}, {0.5f, 10.5f, 0.5f}, {1, 0.1f, 0.2f}, false, {}, {}},
        FaceCase{"StartInsideLeavesHitsNeighbourLeaves", {{{0, 10, 0}, L}, {{1, 10, 0}, L}}, {0.5f, 10.5f, 0.5f}, {1, 0, 0}, true, {1, 10, 0}, {-1, 0, 0}},
        FaceCase{"LeavesToSolidHitsSolidFace", {{{0, 10, 0}, L}, {{1, 10, 0}, S}}, {0.5f, 10.5f, 0.5f}, {1, 0, 0}, true, {1, 10, 0}, {-1, 0, 0}},
        FaceCase{"SolidToLeavesHasNoFace", {{{0, 10, 0}, S}, {{1, 10, 0}, L}, {{3, 10, 0}, S}}, {0.5f, 10.5f, 0.5f}, {1, 0, 0}, true, {3, 10, 0}, {-1, 0, 0}},
        FaceCase{"NegativeCoordinatesFloorDown", {{{-3, 5, -7}, S}}, {-2.5f, 9.0f, -6.5f}, {0, -1, 0}, true, {-3, 5, -7}, {0, 1, 0}},
        FaceCase{"BottomFaceOfTheLowestRow", {{{2, 0, 2}, S}}, {2.5f, -3.0f, 2.5f}, {0, 1, 0}, true, {2, 0, 2}, {0, -1, 0}},
        FaceCase{"TopFaceOfTheHighestRowFromAbove", {{{2, 255, 2}, S}}, {2.5f, 400.0f, 2.5f}, {0, -1, 0}, true, {2, 255, 2}, {0, 1, 0}},
        FaceCase{"RowsOutsideTheWorldAreEmpty", {{{2, 256, 2}, S}, {{2, -1, 2}, S}}, {2.5f, 300.0f, 2.5f}, {0, -1, 0}, false, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Raycast, LengthLimitsAndTheUnlimitedCap) {
  TestGrid grid;
  grid.Set({0, 64, 4}, S);     // face at z = 4
  grid.Set({0, 80, 1000}, S);  // face at z = 1000, within the cap
  grid.Set({0, 90, 1100}, S);  // beyond the cap
  PhysicsWorld world;
  world.SetCellQuery(&grid);
  const glm::vec3 forward(0, 0, 1);
  EXPECT_FALSE(world.Raycast({0.5f, 64.5f, 0.5f}, forward, 3.4f, kNoPlayer));
  // The face lies 4 - 0.5 = 3.5 away, so a limit equal to the distance still hits, while 3.4 above
  // falls short.
  const auto near = world.Raycast({0.5f, 64.5f, 0.5f}, forward * 7.0f, 3.5f, kNoPlayer);
  ASSERT_TRUE(near);
  EXPECT_FLOAT_EQ(near->distance, 3.5f);  // world units, whatever the direction's length
  EXPECT_EQ(near->point, glm::vec3(0.5f, 64.5f, 4.0f));
  const auto far = world.Raycast({0.5f, 80.5f, 0.5f}, forward, kUnlimited, kNoPlayer);
  ASSERT_TRUE(far);
  EXPECT_NEAR(far->distance, 999.5f, 1e-3f);
  // This face is 1099.5 away and the one before it 999.5, so the cap on an infinite length lies
  // between the two.
  EXPECT_FALSE(world.Raycast({0.5f, 90.5f, 0.5f}, forward, kUnlimited, kNoPlayer));
  // A zero vector has no direction to normalise, so the answer is a plain miss.
  EXPECT_FALSE(world.Raycast({0.5f, 64.5f, 0.5f}, glm::vec3(0), kUnlimited, kNoPlayer));
}

TEST(Raycast, UnlimitedRayIntoTheSkyStopsAtTheTopRow) {
  TestGrid grid;
  PhysicsWorld world;
  world.SetCellQuery(&grid);
  EXPECT_FALSE(world.Raycast({0.5f, 100.5f, 0.5f}, {0.3f, 1.0f, 0.2f}, kUnlimited, kNoPlayer));
  // Climbing 155.5 rows to y = 256 also crosses about 47 cells in x and 31 in z, some 233 in all.
  // Going on to the cap would take well over 1000.
  EXPECT_LT(grid.calls(), 400);  // rows above the world are not walked up to the cap
}

// ---- Bodies and layer masks ----

TEST(Raycast, BodiesOnUnmaskedLayersAreHitAsBoxes) {
  TestGrid grid;
  grid.Fill({-2, 60, 10}, {2, 70, 10}, S);  // wall face at z = 10
  PhysicsWorld world;
  world.SetCellQuery(&grid);
  Body& player = world.CreateBody({.size = {0.6f, 1.8f, 0.6f}, .position = {0.5f, 64.9f, 5.0f}, .layer = 8});
  Body& prop = world.CreateBody({.size = {1, 1, 1}, .position = {0.5f, 64.5f, 8.0f}, .layer = 3, .kinematic = true});
  // The ray meets the player at z = 4.7, the prop at 7.5 and the wall at 10. Each mask below
  // removes the nearest target, so the next one must answer.
  const glm::vec3 origin(0.5f, 64.5f, 0.0f), forward(0, 0, 1);

  const auto all = world.Raycast(origin, forward, 20, PhysicsWorld::kAllLayers);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->body, &player);
  EXPECT_NEAR(all->point.z, 4.7f, 1e-5f);
  EXPECT_EQ(all->normal, glm::vec3(0, 0, -1));

  const auto skipPlayer = world.Raycast(origin, forward, 20, kNoPlayer);
  ASSERT_TRUE(skipPlayer);
  EXPECT_EQ(skipPlayer->body, &prop);  // kinematic bodies still stop rays
  EXPECT_NEAR(skipPlayer->distance, 7.5f, 1e-5f);

  const auto blocksOnly = world.Raycast(origin, forward, 20, 1u << PhysicsWorld::kBlockLayer);
  ASSERT_TRUE(blocksOnly);
  EXPECT_TRUE(blocksOnly->IsBlock());
  EXPECT_NEAR(blocksOnly->distance, 10.0f, 1e-5f);

  // Blocks have a layer bit too, so an empty mask ignores the grid as well as the bodies.
  EXPECT_FALSE(world.Raycast(origin, forward, 20, 0u));
  // From inside the player's own box the ray leaves it without a hit, even unmasked.
  const auto fromEye = world.Raycast({0.5f, 65.5f, 5.0f}, forward, 20, 1u << 8);
  // The mask holds layer 8 alone, so the wall cannot answer and a hit could only come from the
  // player's own box.
  EXPECT_FALSE(fromEye);
}

}  // namespace
}  // namespace oak::physics
