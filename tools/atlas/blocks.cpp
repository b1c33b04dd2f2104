/*
 * Paints the block textures in code, one atlas cell per block face. DrawAtlas calls the routines
 * in turn; each hands Fill a painter that maps a texel to a colour, usually by mixing hash and
 * tile noise into a number that picks from a ramp of shades. Randomness comes only from
 * coordinates and fixed salts, so changing a salt changes the picture. The ore routine is the
 * exception in that it draws over a finished stone cell.
 */
#include "atlas/blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace oak::atlas {

namespace {

using Painter = std::function<Rgba(int x, int y)>;

// Overwrites the whole cell, so anything drawn on top must come afterwards. The painter runs
// before Fill returns, which is why the callers' lambdas can capture local ramps by reference.
void Fill(Canvas& c, int column, int row, const Painter& paint) {
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) c.Set(column, row, x, y, paint(x, y));
}

// Fine grain over broad patches: the look of most natural blocks.
Rgba Grainy(const std::vector<Rgba>& ramp, int x, int y, uint32_t salt, float patch = 0.45f) {
  // The weights add up to 1, so t stays within the range of the two noises. Both salt and salt + 1
  // are used here, so a caller's other hashes need different salts to stay independent.
  const float t = patch * TileNoise(x, y, 4, salt) + (1.0f - patch) * Hash01(x, y, salt + 1);
  return Pick(ramp, t);
}

// Shared ramps, ordered from lightest to darkest. Grass top and grass side use the same one, as do
// grass side and plain dirt.
const std::vector<Rgba> kStone = {{150, 150, 150}, {136, 136, 136}, {125, 125, 125}, {116, 116, 116}, {104, 104, 104}};
const std::vector<Rgba> kDirt = {{150, 108, 74}, {134, 96, 67}, {121, 85, 58}, {108, 76, 52}, {89, 61, 41}};
const std::vector<Rgba> kGrass = {{121, 192, 74}, {104, 173, 62}, {92, 158, 54}, {79, 140, 45}, {66, 122, 38}};

Rgba Stone(int x, int y) { return Grainy(kStone, x, y, 11); }

// Ore: stone with a few clusters of two-tone nuggets.
void DrawOre(Canvas& c, int column, int row, Rgba light, Rgba dark, uint32_t salt) {
  Fill(c, column, row, Stone);
  // Every centre is at least two texels from the cell's edge, so a 3 by 3 cluster never leaves the
  // cell.
  static constexpr int kCentres[5][2] = {{3, 3}, {11, 2}, {7, 8}, {2, 12}, {12, 11}};
  for (int i = 0; i < 5; ++i) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        // The factor 9 keeps the clusters' hash inputs apart: cluster 0 uses 0 to 2, cluster 1
        // uses 9 to 11.
        const float h = Hash01(i * 9 + dx + 1, dy + 1, salt);
        // Corners survive only from 0.6 up, other texels from 0.15 up, which gives rounded, uneven
        // nuggets.
        if (std::abs(dx) + std::abs(dy) == 2 && h < 0.6f) continue;
        if (h < 0.15f) continue;
        const int x = kCentres[i][0] + dx, y = kCentres[i][1] + dy;
        // Texels towards the upper left take the light tone, as if lit from there; elsewhere only
        // a high hash does.
        c.Set(column, row, x, y, (dx + dy < 0 || h > 0.8f) ? light : dark);
      }
  }
}

void DrawGrassTop(Canvas& c) {
  Fill(c, 0, 0, [](int x, int y) { return Grainy(kGrass, x, y, 21, 0.35f); });
}

void DrawGrassSide(Canvas& c) {
  Fill(c, 0, 1, [](int x, int y) {
    // The turf hangs 3 texels, and up to 3 more in ragged drips.
    const int drip = 3 + int(Hash01(x, 0, 23) * 4.0f);
    // The drip length depends on x alone. A hash of 0.6 gives 3 + 2 = 5: rows 0 to 4 are turf, row
    // 5 is dirt darkened like a shadow, and the rest is dirt. Turf and dirt use the same salts as
    // their own cells, so the textures match.
    if (y < drip) return Grainy(kGrass, x, y, 21, 0.35f);
    if (y == drip) return Scale(Grainy(kDirt, x, y, 31), 0.85f);
    return Grainy(kDirt, x, y, 31);
  });
}

void DrawBedrock(Canvas& c) {
  const std::vector<Rgba> ramp = {{160, 160, 160}, {110, 110, 110}, {78, 78, 78}, {52, 52, 52}, {30, 30, 30}};
  Fill(c, 2, 0, [&](int x, int y) { return Grainy(ramp, x, y, 41, 0.7f); });
}

void DrawGlowstone(Canvas& c) {
  const std::vector<Rgba> ramp = {{255, 241, 178}, {252, 218, 116}, {235, 178, 82}, {196, 132, 56}, {128, 84, 40}};
  Fill(c, 3, 0, [&](int x, int y) {
    // Bright crystals where two noises meet, dark seams between them.
    const float a = TileNoise(x, y, 4, 51), b = Hash01(x, y, 52);
    // The weights add up to 1.1, so two values near 1 would give about -0.1 without the clamp. The
    // upper limit keeps the result below 1.
    return Pick(ramp, std::clamp(1.0f - (0.75f * a + 0.35f * b), 0.0f, 0.999f));
  });
}

void DrawDiorite(Canvas& c) {
  const std::vector<Rgba> ramp = {{232, 232, 228}, {214, 214, 210}, {196, 196, 194}, {170, 170, 170}, {128, 128, 130}};
  Fill(c, 2, 1, [&](int x, int y) {
    const float h = Hash01(x, y, 61);
    // The flecks have their own salt, so they fall independently of the grain beneath them.
    return h > 0.9f ? ramp[4] : Grainy(ramp, x, y, 62, 0.5f);
  });
}

void DrawGranite(Canvas& c) {
  const std::vector<Rgba> ramp = {{184, 134, 112}, {165, 115, 96}, {149, 103, 85}, {130, 88, 72}, {104, 68, 56}};
  Fill(c, 2, 2, [&](int x, int y) {
    const float h = Hash01(x, y, 71);
    return h > 0.92f ? Rgba{214, 178, 160} : Grainy(ramp, x, y, 72, 0.3f);
  });
}

void DrawAndesite(Canvas& c) {
  const std::vector<Rgba> ramp = {{168, 168, 168}, {148, 148, 148}, {136, 136, 136}, {120, 120, 121}, {98, 98, 100}};
  Fill(c, 2, 3, [&](int x, int y) { return Grainy(ramp, x, y, 81, 0.25f); });
}

void DrawPlanks(Canvas& c) {
  const std::vector<Rgba> ramp = {{188, 152, 98}, {174, 140, 88}, {162, 130, 78}, {148, 118, 70}};
  const Rgba seam{98, 76, 44};
  Fill(c, 3, 1, [&](int x, int y) {
    // Four boards of four rows each, the last row being the seam. The joints land at x = 3, 10, 1
    // and 8.
    const int plank = y / 4;
    if (y % 4 == 3) return seam;
    // Each plank's butt joint sits elsewhere so the boards look laid, not painted.
    const int joint = (plank * 7 + 3) % 16;
    if (x == joint) return seam;
    // Dividing x by 3 stretches the grain along the board. The boards use salts 91 to 94, which
    // leaves 95 free for the fine noise.
    const float grain = 0.6f * Hash01(x / 3, y, 91 + uint32_t(plank)) + 0.4f * Hash01(x, y, 95);
    return Pick(ramp, grain);
  });
}

void DrawLogEnd(Canvas& c) {
  const std::vector<Rgba> rings = {{190, 154, 98}, {168, 134, 82}};
  const Rgba bark{92, 70, 40};
  Fill(c, 3, 2, [&](int x, int y) {
    if (x == 0 || y == 0 || x == 15 || y == 15) return Scale(bark, 0.85f + 0.3f * Hash01(x, y, 101));
    // Rings are squares with rounded corners around the pith.
    const float dx = std::abs(float(x) - 7.5f), dy = std::abs(float(y) - 7.5f);
    const float r = std::max(dx, dy) + 0.25f * std::min(dx, dy) / 7.5f * 2.0f;
    // The whole part of r is the ring number, and odd and even rings alternate in colour. The four
    // middle texels have r of about 0.53, so they are ring 0.
    const Rgba ring = rings[size_t(int(r) % 2)];
    return Scale(ring, 0.92f + 0.12f * Hash01(x, y, 102));
  });
}

void DrawLogSide(Canvas& c) {
  const std::vector<Rgba> ramp = {{120, 94, 56}, {104, 80, 47}, {88, 68, 40}, {66, 50, 30}};
  Fill(c, 3, 3, [&](int x, int y) {
    // Furrows run down the trunk: one shade per column, broken by short streaks.
    const float column = Hash01(x, 0, 111);
    // The streak value changes every three rows, while the column value above holds for the full
    // height.
    const float streak = Hash01(x, y / 3, 112);
    return Pick(ramp, std::clamp(0.75f * column + 0.35f * streak, 0.0f, 0.999f));
  });
}

void DrawCobblestone(Canvas& c) {
  static constexpr int kStones[9][2] = {{2, 2}, {9, 1}, {14, 5}, {5, 7}, {11, 9}, {1, 11}, {7, 13}, {14, 14}, {3, 15}};
  const std::vector<Rgba> ramp = {{160, 160, 160}, {138, 138, 138}, {122, 122, 122}, {108, 108, 108}};
  Fill(c, 2, 4, [&](int x, int y) {
    // Nearest and second-nearest stone centre, distances wrapping so the cell tiles.
    float best = 1e9f, second = 1e9f;
    int owner = 0;
    for (int i = 0; i < 9; ++i) {
      // The shorter way round the cell: from x = 15 to a centre at x = 2 it is 3, not 13.
      const int dx = std::min(std::abs(x - kStones[i][0]), 16 - std::abs(x - kStones[i][0]));
      const int dy = std::min(std::abs(y - kStones[i][1]), 16 - std::abs(y - kStones[i][1]));
      const float d = std::sqrt(float(dx * dx + dy * dy));
      // The old best must move to second before it is overwritten.
      if (d < best) second = best, best = d, owner = i;
      else if (d < second) second = d;
    }
    // A texel almost equally far from two centres lies on the border between them: distances 2.0
    // and 2.8 make mortar.
    if (second - best < 1.0f) return Rgba{76, 76, 76};  // mortar
    const Rgba base = ramp[size_t(owner % 4)];
    // Stones darken by 0.05 per texel from their centre. The factor peaks at about 1.16, which
    // keeps even the lightest shade of 160 under 255.
    const float shade = 1.08f - 0.05f * best + 0.08f * Hash01(x, y, 121);
    return Scale(base, shade);
  });
}

void DrawLeaves(Canvas& c) {
  // Grey so the block's yellow-green tint colours them; about a fifth are holes.
  const std::vector<Rgba> ramp = {{206, 206, 206}, {172, 172, 172}, {140, 140, 140}, {112, 112, 112}, {84, 84, 84}};
  Fill(c, 3, 4, [&](int x, int y) {
    const float hole = 0.55f * Hash01(x, y, 131) + 0.45f * TileNoise(x, y, 8, 132);
    // Raising this limit leaves fewer holes. The tile noise in the mix makes them gather in clumps
    // instead of scattering evenly.
    if (hole > 0.64f) return Rgba{0, 0, 0, 0};
    return Grainy(ramp, x, y, 133, 0.4f);
  });
}

}  // namespace

// Each call draws a different cell, so their order does not matter. The ores share their cluster
// centres, and it is the separate salts that give each one its own nugget shapes.
void DrawAtlas(Canvas& c) {
  DrawGrassTop(c);
  Fill(c, 1, 0, Stone);
  DrawBedrock(c);
  DrawGlowstone(c);
  DrawGrassSide(c);
  DrawOre(c, 1, 1, {72, 72, 72}, {30, 30, 30}, 201);  // coal
  DrawDiorite(c);
  DrawPlanks(c);
  Fill(c, 0, 2, [](int x, int y) { return Grainy(kDirt, x, y, 31); });
  DrawOre(c, 1, 2, {230, 196, 170}, {180, 138, 112}, 202);  // iron
  DrawGranite(c);
  DrawLogEnd(c);
  DrawOre(c, 1, 3, {255, 246, 120}, {222, 176, 34}, 203);  // gold
  DrawAndesite(c);
  DrawLogSide(c);
  DrawOre(c, 1, 4, {160, 250, 246}, {44, 190, 196}, 204);  // diamond
  DrawCobblestone(c);
  DrawLeaves(c);
}

}  // namespace oak::atlas
