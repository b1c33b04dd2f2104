#include "screens/loading_map.h"

#include <algorithm>
#include <cmath>

namespace oak {

int64_t LoadingMapIndex(Vec2i position, int32_t renderDistance) {
  const int64_t rd = renderDistance;
  const int64_t half = rd / 2;
  return (position.y + half - 1) * rd + (position.x + half) - 1;
}

int32_t LoadingPercent(int64_t activeCount, int32_t renderDistance) {
  const int64_t cells = int64_t(renderDistance) * renderDistance;
  if (cells <= 0) return 100;
  const float fraction = std::clamp(float(activeCount) / float(cells), 0.0f, 1.0f);
  // nearbyint rounds in the default mode, to nearest with halves to even.
  return int32_t(std::nearbyint(fraction * 100.0f));
}

}  // namespace oak
