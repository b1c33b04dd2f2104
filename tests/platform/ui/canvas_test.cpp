/*
 * Pins down the mapping between window pixels, whose y grows downward, and canvas units, whose y
 * grows upward from an anchor. Each canvas gets its window size before it is asked for anything,
 * since scale and extent follow from that size. The parameterised cases check the scale and one
 * placed control on windows of different shapes, the table converts nine anchors in both
 * directions, and the last tests cover a window of zero size and the edges of a rectangle.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include <gtest/gtest.h>

namespace oak::ui {
namespace {

struct ScaleCase {
  const char* name;
  glm::vec2 window;
  // Pixels per unit: the smaller of width / 1280 and height / 720, so the whole reference fits and
  // the other axis gains units. For 2400 x 1080 that is min(1.875, 1.5) = 1.5, which leaves 1600 x
  // 720 units.
  float scale;
  glm::vec2 units;  // the window's extent in canvas units
};

class CanvasScaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScaling, FitsTheReferenceUniformly) {
  const ScaleCase& c = GetParam();
  Canvas canvas;
  canvas.SetWindowSize(c.window);
  EXPECT_FLOAT_EQ(canvas.scale(), c.scale);
  EXPECT_NEAR(canvas.size().x, c.units.x, 1e-3f);
  EXPECT_NEAR(canvas.size().y, c.units.y, 1e-3f);

  // A control keeps its size in units and its distance from its anchor on every window.
  ScreenRect r = canvas.ToScreen(Placement{Anchor::BottomRight, {-100, 100}, {80, 40}});
  EXPECT_NEAR(r.size().x, 80 * c.scale, 1e-3f);
  EXPECT_NEAR(r.size().y, 40 * c.scale, 1e-3f);
  EXPECT_NEAR(c.window.x - r.centre().x, 100 * c.scale, 1e-3f);
  EXPECT_NEAR(c.window.y - r.centre().y, 100 * c.scale, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Windows, CanvasScaling,
                         ::testing::Values(ScaleCase{"Reference", {1280, 720}, 1.0f, {1280, 720}},
                                           ScaleCase{"FullHd", {1920, 1080}, 1.5f, {1280, 720}},
                                           ScaleCase{"Quad", {2560, 1440}, 2.0f, {1280, 720}},
                                           ScaleCase{"WidePhone", {2400, 1080}, 1.5f, {1600, 720}},
                                           ScaleCase{"NarrowWindow", {640, 720}, 0.5f, {1280, 1440}},
                                           ScaleCase{"Portrait", {720, 1280}, 0.5625f, {1280, 1280 / 0.5625f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Canvas, AnchorsAndOffsetsUseUpwardY) {
  Canvas canvas;
  canvas.SetWindowSize({1920, 1080});
  struct Case {
    Anchor anchor;
    glm::vec2 offset;
    glm::vec2 pixels;
  };
  // The scale is 1.5 here. Bottom with {-80, 40} gives x = 960 - 80 * 1.5 = 840 and y = 1080 - 40
  // * 1.5 = 1020: a positive y offset lowers the pixel's y.
  const Case cases[] = {
      {Anchor::Centre, {0, 0}, {960, 540}},
      {Anchor::TopLeft, {10, -10}, {15, 15}},
      {Anchor::Top, {0, -20}, {960, 30}},
      {Anchor::TopRight, {-10, -10}, {1905, 15}},
      {Anchor::Left, {20, 0}, {30, 540}},
      {Anchor::Right, {-20, 0}, {1890, 540}},
      {Anchor::BottomLeft, {10, 10}, {15, 1065}},
      {Anchor::Bottom, {-80, 40}, {840, 1020}},  // first hotbar slot
      {Anchor::BottomRight, {-10, 10}, {1905, 1065}},
  };
  for (const Case& c : cases) {
    glm::vec2 p = canvas.ToScreen(c.anchor, c.offset);
    EXPECT_FLOAT_EQ(p.x, c.pixels.x) << int(c.anchor);
    EXPECT_FLOAT_EQ(p.y, c.pixels.y) << int(c.anchor);
    glm::vec2 back = canvas.ToCanvas(c.anchor, p);
    EXPECT_FLOAT_EQ(back.x, c.offset.x) << int(c.anchor);
    EXPECT_FLOAT_EQ(back.y, c.offset.y) << int(c.anchor);
  }
}

TEST(Canvas, MinimisedWindowKeepsAFiniteScale) {
  Canvas canvas;
  canvas.SetWindowSize({0, 0});
  // A scale of zero would turn the division from pixels back to units into infinity or NaN.
  EXPECT_GT(canvas.scale(), 0.0f);
  EXPECT_TRUE(std::isfinite(canvas.size().x));
  EXPECT_TRUE(std::isfinite(canvas.ToCanvas(Anchor::Centre, {0, 0}).x));
}

TEST(Canvas, RectangleContainsIsHalfOpen) {
  ScreenRect r{{0, 0}, {10, 10}};
  EXPECT_TRUE(r.Contains({0, 0}));
  EXPECT_TRUE(r.Contains({9.9f, 9.9f}));
  // The far edges are excluded, so two rectangles that share an edge never both contain a point on
  // it.
  EXPECT_FALSE(r.Contains({10, 5}));
  EXPECT_FALSE(r.Contains({5, 10}));
  EXPECT_FALSE(r.Contains({-0.1f, 5}));
}

}  // namespace
}  // namespace oak::ui
