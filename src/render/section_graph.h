#pragma once
// Which faces of each 16-high section of a chunk reach which others through see-through
// cells (the cells faces are drawn towards: air and leaves). The renderer walks these sets
// from the camera to leave out what solid ground hides.

#include "platform/gfx/sections.h"
#include "world/chunk_data.h"

namespace oak {

// One flood fill over the open cells of each section: every pair of faces touched by one
// connected set of open cells is joined. A face is touched by a cell of the section's
// outermost layer on that side.
gfx::SectionConnections ConnectSections(const BlockArray& blocks);

}  // namespace oak
