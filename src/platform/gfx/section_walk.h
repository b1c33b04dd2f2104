#pragma once
// Which 16-high sections of the chunk columns around the camera a straight line of sight
// may reach through see-through cells. A breadth-first walk over (section, entry face)
// states: from a section entered through face e it goes on through face f only when the
// section's cells join e to f, only through faces that lead away from the camera (a ray
// never turns back along an axis), and only into sections the view frustum touches.
// Whatever a ray from the camera can see lies in, or borders on, a reached section.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/math.h"
#include "platform/gfx/frustum.h"
#include "platform/gfx/sections.h"

namespace oak::gfx {

class SectionWalk {
 public:
  // The columns [min, min + size) in chunk positions, every section open until set.
  void Reset(Vec2i min, Vec2i size);
  void SetColumn(Vec2i chunk, const SectionConnections& connections);

  // A section by its column and its index from the bottom, 0..kSectionsPerColumn - 1.
  struct Section {
    Vec2i chunk;
    int section;
  };
  // Walks from `start` (the sections the camera's near surroundings touch; they are left
  // by every face and need not lie in the frustum). Sections outside the columns are
  // neither started from nor entered.
  void Walk(const Frustum& frustum, glm::vec3 eye, std::span<const Section> start);
  bool Reached(Vec2i chunk, int section) const;
  int reachedCount() const { return reached_; }

 private:
  bool Inside(Vec2i chunk, int section) const;
  size_t IndexOf(Vec2i chunk, int section) const;

  Vec2i min_{0, 0}, size_{0, 0};
  std::vector<uint16_t> connections_;  // by IndexOf
  std::vector<uint8_t> state_;         // bit f: entered through face f; bit 6: reached
  std::vector<uint32_t> queue_;        // IndexOf * 8 + entry face (6: none)
  int reached_ = 0;
};

}  // namespace oak::gfx
