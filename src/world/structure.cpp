/*
 * Turns a structure type and a seed into block changes relative to an origin cell. The well's list
 * is built once and shared; a tree or cave entrance is rebuilt from its seed into a per-thread
 * buffer on each call. The same seed has to give the same list every time, as structures are
 * generated once to be checked and again to be written, so the number and order of random draws
 * are part of the result. Lists are applied front to back, so a later change to a cell acts on
 * what an earlier one left.
 */
#include "world/structure.h"

#include <array>
#include <cmath>

#include "platform/core/math.h"
#include "platform/core/random.h"

namespace oak {

const char* ToString(Structure::Type type) {
  switch (type) {
    case Structure::Type::OAK_TREE: return "OAK_TREE";
    case Structure::Type::WELL: return "WELL";
    case Structure::Type::CAVE_ENTRANCE: return "CAVE_ENTRANCE";
  }
  // Reached only by a value cast from an integer that matches no enumerator.
  return "UNKNOWN";
}

namespace {

using Change = Structure::Change;

// Both ends are included: from -2 to 3 gives a 6 x 6 square.
void AddLayer(std::vector<Change>& out, int from, int to, int y, BlockId b) {
  for (int z = from; z <= to; ++z)
    for (int x = from; x <= to; ++x) out.push_back({x, y, z, b});
}

std::vector<Change> WellTemplate() {
  std::vector<Change> out;
  AddLayer(out, -2, 3, -1, BlockTypes::COBBLESTONE);
  AddLayer(out, -1, 2, 0, BlockTypes::COBBLESTONE);
  AddLayer(out, -1, 2, 3, BlockTypes::PLANKS_OAK);
  for (int y = 1; y <= 2; ++y)
    for (const auto& [x, z] : {std::pair{-1, -1}, {2, -1}, {-1, 2}, {2, 2}})
      out.push_back({x, y, z, BlockTypes::PLANKS_OAK});
  // Has to follow the layers, because it cuts the 2 x 2 opening out of the cobblestone at y 0 and
  // -1. The shaft ends 15 below the origin, so the origin needs a y of at least 15.
  for (int y = 0; y >= -15; --y)
    for (const auto& [x, z] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) out.push_back({x, y, z, BlockTypes::AIR});
  return out;
}

void AddLeaves(std::vector<Change>& out, int x, int y, int z) { out.push_back({x, y, z, BlockTypes::LEAVES_OAK}); }

// Each corner is a coin toss, drawn whatever the outcome so the sequence stays fixed.
void AddRandomCorners(std::vector<Change>& out, Random& random, int reach, int y) {
  for (const auto& [x, z] : {std::pair{reach, reach}, {-reach, reach}, {reach, -reach}, {-reach, -reach}}) {
    if (random.Next(0, 2) == 0) AddLeaves(out, x, y, z);
  }
}

void GenerateOakTree(std::vector<Change>& out, int32_t seed) {
  Random random(seed);
  out.push_back({0, -1, 0, BlockTypes::DIRT});
  // One tree in a hundred is a stump of a single log.
  if (random.Next(100) == 0) {
    out.push_back({0, 0, 0, BlockTypes::LOG_OAK});
    return;
  }
  // The upper bound is exclusive, so a trunk has 4 to 6 logs, or 10 in the rare tall case.
  int trunk = random.Next(4, 7);
  if (random.Next(100) == 0) trunk = 10;
  for (int y = 0; y < trunk; ++y) out.push_back({0, y, 0, BlockTypes::LOG_OAK});
  AddLeaves(out, 0, trunk, 0);
  // With a trunk of 5 the crosses lie at y 5 down to 2, random corners join at y 4, and y 3 and 2
  // get the wide layer. Leaves stay off the trunk's own cells and within 2 columns of it.
  for (int y = trunk; y >= trunk - 3; --y) {
    for (const auto& [x, z] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}}) AddLeaves(out, x, y, z);
  }
  AddRandomCorners(out, random, 1, trunk - 1);
  // clang-format off
  static constexpr std::array<std::pair<int, int>, 16> kWideLayer{{{2, -1}, {2, 0}, {2, 1}, {-2, -1}, {-2, 0}, {-2, 1},
                                                                   {-1, 2}, {0, 2}, {1, 2}, {-1, -2}, {0, -2}, {1, -2},
                                                                   {1, 1}, {-1, 1}, {1, -1}, {-1, -1}}};
  // clang-format on
  for (int y = trunk - 2; y >= trunk - 3; --y) {
    for (const auto& [x, z] : kWideLayer) AddLeaves(out, x, y, z);
    AddRandomCorners(out, random, 2, y);
  }
}

constexpr int kCaveSize = 16;
constexpr int kCaveHeight = 48;
using CaveMarks = std::array<bool, kCaveSize * kCaveHeight * kCaveSize>;  // [x][y][z], z fastest

constexpr int CaveIndex(int x, int y, int z) { return (x * kCaveHeight + y) * kCaveSize + z; }

// The scan box reaches 2 cells each way, so a radius above 2 would be cut off. At radius 2 the
// offset (2, 0, 0) is marked, while (2, 1, 0), at about 2.24, is not.
void MarkSphere(CaveMarks& marks, Vec3i centre, float radius) {
  for (int dx = -2; dx <= 2; ++dx)
    for (int dy = -2; dy <= 2; ++dy)
      for (int dz = -2; dz <= 2; ++dz) {
        const Vec3i c = centre + Vec3i(dx, dy, dz);
        if (c.x < 0 || c.x >= kCaveSize || c.y < 0 || c.y >= kCaveHeight || c.z < 0 || c.z >= kCaveSize) continue;
        const float distance = std::sqrt(float(dx * dx) + float(dy * dy) + float(dz * dz));
        if (distance <= radius) marks[CaveIndex(c.x, c.y, c.z)] = true;
      }
}

// Truncates toward zero, as the centre of each step is defined.
int Lerp(int a, int b, float t) { return int(float(a) + float(b - a) * t); }

void GenerateCaveEntrance(std::vector<Change>& out, int32_t seed) {
  Random random(seed);
  CaveMarks marks{};
  // At most 10 points, which is the size of the array below. Their heights fall by 4 from 44, to 8
  // for the tenth.
  const int count = random.Next(5, 11);
  std::array<Vec3i, 10> points;
  for (int i = 0; i < count; ++i) {
    const int x = random.Next(2, 13);
    const int z = random.Next(2, 13);
    points[i] = {x, 44 - 4 * i, z};
  }
  for (int e = 0; e + 1 < count; ++e) {
    // Narrows with each segment but stays above 0.75, as it divides by count, not by the last
    // segment's index: with 5 points the radii run from 2.0 to 1.25.
    const float radius = 2.0f + ((0.75f - 2.0f) * float(e)) / float(count);
    const Vec3i p0 = points[e], p1 = points[e + 1];
    // Both ends are included. Points differ by at most 10 on an axis, so 15 steps move the centre
    // by at most one cell per axis and the tunnel has no gaps.
    for (int s = 0; s < 16; ++s) {
      const float t = float(s) / 15.0f;
      MarkSphere(marks, {Lerp(p0.x, p1.x, t), Lerp(p0.y, p1.y, t), Lerp(p0.z, p1.z, t)}, radius);
    }
  }
  // The marks merge overlapping spheres, so each cell is listed once. Subtracting the height puts
  // the whole shape below the origin: y 44 becomes -4.
  for (int z = 0; z < kCaveSize; ++z)
    for (int y = 0; y < kCaveHeight; ++y)
      for (int x = 0; x < kCaveSize; ++x)
        if (marks[CaveIndex(x, y, z)]) out.push_back({x, y - kCaveHeight, z, BlockTypes::AIR});
}

}  // namespace

const std::map<Structure::Type, std::vector<Structure::Change>>& Structure::Templates() {
  static const std::map<Type, std::vector<Change>> templates{
      {Type::OAK_TREE, {}}, {Type::WELL, WellTemplate()}, {Type::CAVE_ENTRANCE, {}}};
  return templates;
}

const std::vector<Structure::Change>& Structure::Generate(Type type, int32_t seed) {
  // Looked up for every type, since at() is what rejects an unknown value before the else below
  // would take it for a cave entrance.
  const std::vector<Change>& fixed = Templates().at(type);
  if (type == Type::WELL) return fixed;
  // One list per thread, reused: a list lives only while its structure is written.
  thread_local std::vector<Change> scratch;
  // Keeps the capacity, so later calls on this thread rarely allocate.
  scratch.clear();
  if (type == Type::OAK_TREE) GenerateOakTree(scratch, seed);
  else GenerateCaveEntrance(scratch, seed);
  return scratch;
}

}  // namespace oak
