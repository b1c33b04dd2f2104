#pragma once
// Cube capture and its conversion to an equirectangular (longitude by latitude) picture.
// The conversion runs face by face, so only one face picture is held at a time.

#include <array>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/gfx/image.h"

namespace oak::gfx {

enum class CubeFace : int { PosX, NegX, PosY, NegY, PosZ, NegZ };
constexpr int kCubeFaceCount = 6;

struct CubeFaceBasis {
  glm::vec3 forward;
  glm::vec3 up;
  glm::vec3 right;  // up x forward in the left-handed world frame
};

// The camera axes a face is rendered with (90-degree field of view, square aspect).
const CubeFaceBasis& FaceBasis(CubeFace face);

struct CubeSample {
  CubeFace face;
  glm::vec2 uv;  // in [0, 1]: u to the right, v down, as the face picture's rows run
};

// The face a direction (non-zero) falls on, and where on it.
CubeSample CubeLookup(glm::vec3 direction);

// The view direction of equirectangular pixel centre (x, y) of a width x height picture:
// the centre column looks along +z, x grows towards +x, row 0 is the top (towards +y).
glm::vec3 EquirectDirection(int x, int y, int width, int height);

// Fills the pixels of `out` whose direction falls on `face` from that face's picture
// (nearest texel). Calling it for all six faces completes the picture.
void AccumulateEquirectFace(CubeFace face, const Image& facePicture, Image& out);

}  // namespace oak::gfx
