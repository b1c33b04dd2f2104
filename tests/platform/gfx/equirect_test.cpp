#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/gfx/equirect.h"

namespace oak::gfx {
namespace {

TEST(CubeLookup, FaceCentresEdgesAndCorners) {
  for (int f = 0; f < kCubeFaceCount; ++f) {
    const CubeFaceBasis& b = FaceBasis(CubeFace(f));
    SCOPED_TRACE(f);
    const CubeSample centre = CubeLookup(b.forward);
    EXPECT_EQ(centre.face, CubeFace(f));
    EXPECT_NEAR(centre.uv.x, 0.5f, 1e-6f);
    EXPECT_NEAR(centre.uv.y, 0.5f, 1e-6f);
    // Towards the face's right edge u nears 1; towards its top edge v nears 0.
    const CubeSample right = CubeLookup(b.forward + 0.99f * b.right);
    EXPECT_EQ(right.face, CubeFace(f));
    EXPECT_NEAR(right.uv.x, 0.995f, 1e-5f);
    const CubeSample top = CubeLookup(b.forward + 0.99f * b.up);
    EXPECT_NEAR(top.uv.y, 0.005f, 1e-5f);
    const CubeSample corner = CubeLookup(b.forward - 0.9f * b.right - 0.9f * b.up);
    EXPECT_NEAR(corner.uv.x, 0.05f, 1e-5f);
    EXPECT_NEAR(corner.uv.y, 0.95f, 1e-5f);
  }
}

TEST(CubeLookup, FacesMeetWithoutGaps) {
  // Both sides of an edge between two faces map to that edge.
  const CubeSample a = CubeLookup({1.0f, 0.2f, 0.999f});  // +x face, near its left edge
  const CubeSample b = CubeLookup({0.999f, 0.2f, 1.0f});  // +z face, near its right edge
  EXPECT_EQ(a.face, CubeFace::PosX);
  EXPECT_EQ(b.face, CubeFace::PosZ);
  EXPECT_NEAR(a.uv.x, 0.0f, 1e-3f);
  EXPECT_NEAR(b.uv.x, 1.0f, 1e-3f);
  EXPECT_NEAR(a.uv.y, b.uv.y, 1e-3f);
}

TEST(EquirectDirection, LongitudeAcrossLatitudeDown) {
  const int w = 400, h = 200;
  const auto expect = [](glm::vec3 d, glm::vec3 e) {
    EXPECT_LT(glm::distance(d, e), 0.02f) << d.x << " " << d.y << " " << d.z;
  };
  expect(EquirectDirection(w / 2, h / 2, w, h), {0, 0, 1});      // centre looks forward
  expect(EquirectDirection(3 * w / 4, h / 2, w, h), {1, 0, 0});  // right of centre turns right
  expect(EquirectDirection(w / 4, h / 2, w, h), {-1, 0, 0});
  expect(EquirectDirection(0, h / 2, w, h), {0, 0, -1});
  expect(EquirectDirection(w / 2, 0, w, h), {0, 1, 0});
  expect(EquirectDirection(w / 2, h - 1, w, h), {0, -1, 0});
  EXPECT_NEAR(glm::length(EquirectDirection(17, 33, w, h)), 1.0f, 1e-5f);
}

Image FilledFace(int size, glm::u8vec4 left, glm::u8vec4 right) {
  Image face(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) face.Set(x, y, x < size / 2 ? left : right);
  return face;
}

TEST(AccumulateEquirectFace, SixFacesFillEveryPixelFromTheRightPlace) {
  Image out(256, 128);
  for (int f = 0; f < kCubeFaceCount; ++f) {
    const uint8_t id = uint8_t(10 * (f + 1));
    AccumulateEquirectFace(CubeFace(f), FilledFace(32, {id, 0, 0, 255}, {id, 1, 0, 255}), out);
  }
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const CubeSample s = CubeLookup(EquirectDirection(x, y, out.width, out.height));
      const glm::u8vec4 c = out.Get(x, y);
      ASSERT_EQ(c.a, 255) << x << "," << y;
      ASSERT_EQ(c.r, 10 * (int(s.face) + 1)) << x << "," << y;
    }
  // Seen from inside, the +z face's left half lies left of the picture's centre.
  EXPECT_EQ(out.Get(120, 64).g, 0);
  EXPECT_EQ(out.Get(136, 64).g, 1);
}

}  // namespace
}  // namespace oak::gfx
