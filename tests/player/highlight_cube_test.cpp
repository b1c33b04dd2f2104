#include <cmath>

#include <gtest/gtest.h>

#include "platform/gfx/camera.h"
#include "player/highlight_cube.h"

namespace oak {
namespace {

constexpr glm::vec2 kViewport{1280, 720};

std::vector<ScreenLine> Outline(glm::vec3 eye, glm::vec3 lookAt, glm::vec3 centre) {
  gfx::Camera camera;
  camera.position = eye;
  camera.aspect = kViewport.x / kViewport.y;
  camera.rotation = gfx::RotationFromBasis(glm::normalize(lookAt - eye), {0, 1, 0});
  if (std::abs(glm::normalize(lookAt - eye).y) > 0.99f) {
    camera.rotation = gfx::RotationFromEuler({90, 0, 0});
  }
  return ProjectCubeOutline(camera.ViewProjection(), eye, centre, 1.0f, kViewport);
}

TEST(HighlightOutline, DrawsOnlyTheEdgesOfFacesTurnedToTheEye) {
  struct Case {
    const char* name;
    glm::vec3 eye;
    size_t lines;
  };
  const glm::vec3 centre(0.5f, 0.5f, 0.5f);
  for (const Case c : {Case{"one face", {0.5f, 0.5f, -3}, 4}, Case{"two faces", {3, 0.5f, -3}, 7},
                       Case{"three faces", {3, 3, -3}, 9}}) {
    const auto lines = Outline(c.eye, centre, centre);
    EXPECT_EQ(lines.size(), c.lines) << c.name;
  }
  // Seen head-on, the front face is a square around the middle of the view.
  for (const ScreenLine& l : Outline({0.5f, 0.5f, -3}, centre, centre)) {
    for (const glm::vec2 p : {l.from, l.to}) {
      EXPECT_NEAR(std::abs(p.x - 640), std::abs(p.y - 360), 1e-2f);
      EXPECT_GT(std::abs(p.x - 640), 50);
    }
  }
}

TEST(HighlightOutline, CutsAtTheNearPlaneAndDropsWhatIsBehind) {
  // Behind the eye: nothing.
  EXPECT_TRUE(Outline({0.5f, 0.5f, 5}, {0.5f, 0.5f, 10}, {0.5f, 0.5f, 0.5f}).empty());
  // The eye a hair in front of the block, above its top, looking level: the front face is
  // nearer than the near plane, the top face's side edges cross it and are cut.
  const auto lines = Outline({0.5f, 1.3f, -0.05f}, {0.5f, 1.3f, 5}, {0.5f, 0.5f, 0.5f});
  EXPECT_EQ(lines.size(), 3u);
  for (const ScreenLine& l : lines) {
    EXPECT_TRUE(std::isfinite(l.from.x) && std::isfinite(l.from.y) && std::isfinite(l.to.x) && std::isfinite(l.to.y));
  }
}

}  // namespace
}  // namespace oak
