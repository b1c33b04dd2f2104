#pragma once
// The loading screen's arithmetic: which pixel of the renderDistance x renderDistance
// chunk map a built chunk lights, and the percentage shown beside it.

#include <cstdint>

#include "platform/core/math.h"

namespace oak {

// Index into the map's pixels, rows from the bottom:
// (p.y + rd/2 - 1) * rd + (p.x + rd/2) - 1, with rd/2 an integer division.
// Only the whole index is range-checked by the caller, so a column past the map's edge
// lands in the next row. Chunk positions are used as they are, not relative to the camera.
// Computed in 64 bits so that far-away positions cannot wrap into the map.
int64_t LoadingMapIndex(Vec2i position, int32_t renderDistance);

// True when the index names a pixel of the map.
inline bool InLoadingMap(int64_t index, int32_t renderDistance) {
  return index >= 0 && index < int64_t(renderDistance) * renderDistance;
}

// round-half-to-even(clamp(count / rd^2, 0, 1) * 100), in single precision.
int32_t LoadingPercent(int64_t activeCount, int32_t renderDistance);

}  // namespace oak
