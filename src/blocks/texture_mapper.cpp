/*
 * Fills the table of atlas cells and tints once, in the constructor, with one entry for each block
 * but AIR, so a lookup must allow for AIR having none.
 */
#include "blocks/texture_mapper.h"

namespace oak {
namespace {

// The four side faces of a block always share one cell.
TextureMapper::TextureMap Cells(glm::vec2 side, glm::vec2 top, glm::vec2 bottom, Rgba8 color = {255, 255, 255, 255}) {
  using Face = TextureMapper::TextureMap::Face;
  // Faces go in the constructor's order: front, back, left, right, top, bottom. GRASS has side
  // cell (0, 1), so its side corners run from (0, 1) to (1, 2).
  return {Face(side), Face(side), Face(side), Face(side), Face(top), Face(bottom), color};
}

}  // namespace

TextureMapper::TextureMapper() {
  using B = BlockTypes;
  map.emplace(B::BEDROCK, Cells({2, 0}, {2, 0}, {2, 0}));
  map.emplace(B::GRASS, Cells({0, 1}, {0, 0}, {0, 2}));
  map.emplace(B::DIRT, Cells({0, 2}, {0, 2}, {0, 2}));
  map.emplace(B::STONE, Cells({1, 0}, {1, 0}, {1, 0}));
  map.emplace(B::COBBLESTONE, Cells({2, 4}, {2, 4}, {2, 4}));
  map.emplace(B::COAL, Cells({1, 1}, {1, 1}, {1, 1}));
  map.emplace(B::IRON, Cells({1, 2}, {1, 2}, {1, 2}));
  map.emplace(B::GOLD, Cells({1, 3}, {1, 3}, {1, 3}));
  map.emplace(B::DIAMOND, Cells({1, 4}, {1, 4}, {1, 4}));
  map.emplace(B::LOG_OAK, Cells({3, 3}, {3, 2}, {3, 2}));
  map.emplace(B::PLANKS_OAK, Cells({3, 1}, {3, 1}, {3, 1}));
  map.emplace(B::GLOWSTONE, Cells({3, 0}, {3, 0}, {3, 0}));
  map.emplace(B::DIORITE, Cells({2, 1}, {2, 1}, {2, 1}));
  map.emplace(B::GRANITE, Cells({2, 2}, {2, 2}, {2, 2}));
  map.emplace(B::ANDESITE, Cells({2, 3}, {2, 3}, {2, 3}));
  // The one tint that is not white.
  map.emplace(B::LEAVES_OAK, Cells({3, 4}, {3, 4}, {3, 4}, {168, 255, 68, 255}));
}

}  // namespace oak
