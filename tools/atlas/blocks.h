#pragma once
// One drawing routine per atlas cell; cells not drawn stay transparent.

#include "atlas/pixel_art.h"

namespace oak::atlas {

// Draws every block picture at its (column, row) of the block atlas.
void DrawAtlas(Canvas& canvas);

}  // namespace oak::atlas
