/*
 * Checks the directions a camera looks in and which chunk columns its view holds. The camera tests
 * build a rotation from Euler angles or from a forward and up pair and read the axes back, and
 * push points along those axes through the view-projection matrix to see where they land on
 * screen. The frustum tests hand the same kind of matrix to Frustum and ask it about boxes from
 * ChunkBounds. They rely on what the camera tests establish, such as positive pitch looking down,
 * so look there first when both fail.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/gfx/camera.h"
#include "platform/gfx/frustum.h"

namespace oak::gfx {
namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-5f))) << actual.x << " " << actual.y << " " << actual.z;
}

TEST(Camera, EulerAnglesTurnTheWayTheLookAnglesDo) {
  struct Case {
    glm::vec3 euler;
    glm::vec3 forward, right, up;
  };
  // sin and cos of 45 degrees. In the last case yaw 90 turns forward to (1, 0, 0) and pitch 45
  // then tips it down to (h, -h, 0).
  const float h = std::sqrt(0.5f);
  // clang-format off
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // yaw right
      {{45, 0, 0}, {0, -h, h}, {1, 0, 0}, {0, h, h}},   // positive pitch looks down
      {{-90, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  // straight up
      {{45, 90, 0}, {h, -h, 0}, {0, 0, -1}, {h, h, 0}},  // yaw first, then pitch about the turned right
  };
  // clang-format on
  for (const Case& c : cases) {
    Camera camera;
    camera.rotation = RotationFromEuler(c.euler);
    SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << " " << c.euler.y);
    ExpectNear(camera.Forward(), c.forward);
    ExpectNear(camera.Right(), c.right);
    ExpectNear(camera.Up(), c.up);
  }
}

TEST(Camera, ProjectionIsNotMirrored) {
  Camera camera;
  camera.position = {10, 70, -5};
  camera.rotation = RotationFromEuler({20, 130, 0});
  camera.aspect = 1.5f;
  const glm::mat4 vp = camera.ViewProjection();
  const auto ndc = [&](glm::vec3 p) {
    const glm::vec4 clip = vp * glm::vec4(p, 1);
    return glm::vec3(clip) / clip.w;
  };
  const glm::vec3 ahead = camera.position + 10.0f * camera.Forward();
  ExpectNear(ndc(ahead) * glm::vec3(1, 1, 0), {0, 0, 0});
  EXPECT_GT(ndc(ahead + camera.Right()).x, 0.05f);
  EXPECT_GT(ndc(ahead + camera.Up()).y, 0.05f);
  // Depth grows with distance and stays in [-1, 1] between the planes.
  EXPECT_LT(ndc(ahead).z, ndc(ahead + 50.0f * camera.Forward()).z);
  EXPECT_NEAR(ndc(camera.position + camera.nearPlane * camera.Forward()).z, -1.0f, 1e-4f);
}

TEST(Camera, BasisRotationKeepsTheAxesAsked) {
  // In the middle two pairs forward is vertical, so the world's up could not serve and the second
  // axis has to settle the turn.
  const glm::vec3 axes[][2] = {
      {{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, -1}}, {{0, -1, 0}, {0, 0, 1}}, {{0, 0, -1}, {0, 1, 0}}};
  for (const auto& a : axes) {
    Camera camera;
    camera.rotation = RotationFromBasis(a[0], a[1]);
    ExpectNear(camera.Forward(), a[0]);
    ExpectNear(camera.Up(), a[1]);
  }
}

TEST(Frustum, ChunkColumnsAroundTheCamera) {
  Camera camera;
  camera.position = {8, 100, 8};  // in chunk (0, 0), looking along +z
  camera.aspect = 16.0f / 9.0f;
  camera.farPlane = 400;
  const Frustum frustum(camera.ViewProjection());
  struct Case {
    Vec2i chunk;
    bool visible;
    const char* why;
  };
  // A chunk spans 16 units: chunk 24 covers z 384 to 400, within the far plane at 8 + 400 = 408,
  // while chunk 30 starts at 480.
  const Case cases[] = {
      {{0, 0}, true, "holds the camera"},
      {{0, 3}, true, "straight ahead"},
      {{0, -3}, false, "behind"},
      {{-1, -1}, false, "behind, diagonally"},
      {{0, 24}, true, "ahead, near the far plane"},
      {{0, 30}, false, "beyond the far plane"},
      {{10, 1}, false, "far to the right, outside the field of view"},
      {{3, 4}, true, "to the right, inside the field of view"},
      {{-3, 3}, true, "to the left, inside the field of view"},
  };
  for (const Case& c : cases) EXPECT_EQ(frustum.Intersects(ChunkBounds(c.chunk)), c.visible) << c.chunk << " " << c.why;
}

TEST(Frustum, TallColumnsStayVisibleLookingUpOrDown) {
  // Looking straight down from above the world, and up from its floor: only the
  // column's height puts it in view.
  for (const float pitch : {90.0f, -90.0f}) {
    Camera camera;
    // x 24, z 8 is the middle of column (1, 0), and the camera sits outside its height range of 0
    // to 256. Column 40 starts at x 640, 616 to the side.
    camera.position = {24, pitch > 0 ? 300.0f : -20.0f, 8};
    camera.rotation = RotationFromEuler({pitch, 0, 0});
    const Frustum frustum(camera.ViewProjection());
    EXPECT_TRUE(frustum.Intersects(ChunkBounds({1, 0}))) << pitch;
    EXPECT_FALSE(frustum.Intersects(ChunkBounds({40, 0}))) << pitch;
  }
}

TEST(Frustum, ChunkBoundsSitAtSixteenTimesThePosition) {
  const Aabb box = ChunkBounds({-2, 3});
  ExpectNear(box.min, {-32, 0, 48});
  ExpectNear(box.max, {-16, 256, 64});
}

}  // namespace
}  // namespace oak::gfx
