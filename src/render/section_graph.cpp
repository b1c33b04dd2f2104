/*
 * Works out which faces of each chunk section reach one another through see-through cells. A flood
 * fill walks each connected pocket of such cells, collects the faces it touches and adds their
 * links to the section's mask. The sections share two scratch arrays, and each rewrites `open`
 * before reading it.
 */
#include "render/section_graph.h"

#include <array>
#include <cstdint>

namespace oak {

namespace {

constexpr int kSectionSide = gfx::kSectionHeight;
constexpr int kSectionCells = kSectionSide * kSectionSide * kSectionSide;

// Cells of one section indexed as the chunk's blocks, z fastest: (x * 16 + y) * 16 + z.
constexpr int SectionCellIndex(int x, int y, int z) { return (x * kSectionSide + y) * kSectionSide + z; }

// The faces (bit per face, +x, -x, +y, -y, +z, -z) that the cell lies against.
constexpr uint8_t SectionFacesOfCell(int x, int y, int z) {
  // A corner cell lies against three faces: (0, 0, 0) gives 2 | 8 | 32 = 42.
  return uint8_t((x == kSectionSide - 1 ? 1 : 0) | (x == 0 ? 2 : 0) | (y == kSectionSide - 1 ? 4 : 0) |
                 (y == 0 ? 8 : 0) | (z == kSectionSide - 1 ? 16 : 0) | (z == 0 ? 32 : 0));
}

uint16_t ConnectSection(const BlockArray& blocks, int section, std::array<uint8_t, kSectionCells>& open,
                        std::array<uint16_t, kSectionCells>& stack) {
  int openCount = 0;
  for (int x = 0; x < kSectionSide; ++x)
    for (int y = 0; y < kSectionSide; ++y)
      for (int z = 0; z < kSectionSide; ++z) {
        const bool see = BlockTypes::IsSeeThrough(blocks[size_t(BlockIndex(x, section * kSectionSide + y, z))]);
        open[size_t(SectionCellIndex(x, y, z))] = see ? 1 : 0;
        openCount += see ? 1 : 0;
      }
  // Wholly solid and wholly see-through sections have a known answer, so they skip the fill.
  if (openCount == 0) return 0;
  if (openCount == kSectionCells) return gfx::kAllFacesConnected;
  uint16_t out = 0;
  // `open` doubles as the visited mark: a cell is cleared when the fill reaches it.
  for (int start = 0; start < kSectionCells; ++start) {
    if (!open[size_t(start)]) continue;
    uint8_t faces = 0;
    int top = 0;
    stack[size_t(top++)] = uint16_t(start);
    open[size_t(start)] = 0;
    while (top > 0) {
      const int cell = stack[size_t(--top)];
      // Undoes SectionCellIndex: with a side of 16, cell 291 gives x = 1, y = 18 % 16 = 2, z = 3.
      const int x = cell / (kSectionSide * kSectionSide), y = cell / kSectionSide % kSectionSide,
                z = cell % kSectionSide;
      faces |= SectionFacesOfCell(x, y, z);
      const auto visit = [&](int nx, int ny, int nz) {
        // Without this check a step past z = 15 would alias the first cell of the next row.
        if (nx < 0 || nx >= kSectionSide || ny < 0 || ny >= kSectionSide || nz < 0 || nz >= kSectionSide) return;
        const int next = SectionCellIndex(nx, ny, nz);
        if (!open[size_t(next)]) return;
        // Cleared when pushed, not when popped, so no cell is stacked twice and `stack` cannot
        // overflow.
        open[size_t(next)] = 0;
        stack[size_t(top++)] = uint16_t(next);
      };
      visit(x + 1, y, z);
      visit(x - 1, y, z);
      visit(x, y + 1, z);
      visit(x, y - 1, z);
      visit(x, y, z + 1);
      visit(x, y, z - 1);
    }
    // Linked pocket by pocket: faces touched only by separate pockets stay unconnected.
    out |= gfx::ConnectAll(faces);
  }
  return out;
}

}  // namespace

gfx::SectionConnections ConnectSections(const BlockArray& blocks) {
  std::array<uint8_t, kSectionCells> open{};
  std::array<uint16_t, kSectionCells> stack{};
  gfx::SectionConnections out{};
  for (int s = 0; s < gfx::kSectionsPerColumn; ++s) out[size_t(s)] = ConnectSection(blocks, s, open, stack);
  return out;
}

}  // namespace oak
