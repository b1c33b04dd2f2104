/*
 * Checks the fonts a UI layer bakes, the rule that one layer lives at a time, and ImGui widgets
 * driven by scripted pointers. The font tests build their own layers with the options they need,
 * while the widget tests use the fixture's layer and call the widgets inside its Frame. A widget's
 * result belongs to the frame that produced it, so the tests store it in a local and look at it
 * after each frame.
 */
#include "platform/ui/ui_layer.h"

#include <imgui.h>
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/ui/ui_fixture.h"
#include "platform/ui/widgets.h"

namespace oak::ui {
namespace {

using testing::UiFixture;

constexpr ImWchar kCjkYin = 0x9690;  // first character of the privacy heading
constexpr ImWchar kArrow = 0x2192;   // in DejaVu, not in ImGui's built-in font

TEST(UiLayerFonts, BakesOnlyTheCjkGlyphsOfTheGivenTexts) {
  {
    // The enclosing block ends this layer before the plain one is made; two alive at once would
    // throw.
    auto ui = UiLayer::CreateHeadless({1280, 720}, {.cjkTexts = {"隐私政策"}});
    for (FontSize size : {FontSize::Regular, FontSize::Large}) {
      ImFont* font = ui->font(size);
      // The lookup without fallback returns null for a glyph that is absent, where the ordinary
      // one would hand back a substitute and hide the gap.
      EXPECT_NE(font->FindGlyphNoFallback(kCjkYin), nullptr);
      EXPECT_NE(font->FindGlyphNoFallback(kArrow), nullptr);
      EXPECT_NE(font->FindGlyphNoFallback(0x00A0), nullptr);  // no-break space
      EXPECT_EQ(font->FindGlyphNoFallback(0x4E2D), nullptr);  // a CJK character not asked for
    }
  }
  auto plain = UiLayer::CreateHeadless({1280, 720});
  EXPECT_EQ(plain->font(FontSize::Regular)->FindGlyphNoFallback(kCjkYin), nullptr);
}

TEST(UiLayerFonts, MissingFontFileFallsBackWithAWarning) {
  LogCapture log;
  auto ui = UiLayer::CreateHeadless({1280, 720}, {.latinFont = "/nonexistent/font.ttf"});
  EXPECT_TRUE(log.Contains("/nonexistent/font.ttf"));
  // The letter is there and the arrow is not, which shows that ImGui's built-in font took over.
  EXPECT_NE(ui->font(FontSize::Regular)->FindGlyphNoFallback('A'), nullptr);
  EXPECT_EQ(ui->font(FontSize::Regular)->FindGlyphNoFallback(kArrow), nullptr);
}

TEST(UiLayer, OnlyOneLayerAtATime) {
  auto ui = UiLayer::CreateHeadless({1280, 720});
  EXPECT_THROW(UiLayer::CreateHeadless({1280, 720}), std::logic_error);
}

class UiLayerWidgets : public UiFixture {};

TEST_F(UiLayerWidgets, ImGuiButtonClicksByTouchAndMouse) {
  const Placement place{Anchor::Centre, {0, 0}, {200, 60}};
  bool clicked = false;
  auto frame = [&] { Frame([&] { clicked = Button(*ui, "Start", place); }); };
  // Both ids are spelled as int64_t because the elements of a braced list in a for loop must share
  // one type. The two pointers differ after release: the finger disappears, the mouse stays over
  // the button.
  for (int64_t pointer : {int64_t{4}, testing::PointerScript::kMouse}) {
    script.Down(pointer, {640, 360});
    frame();
    EXPECT_FALSE(clicked);
    script.Up(pointer);
    frame();
    EXPECT_TRUE(clicked) << pointer;
    frame();
    EXPECT_FALSE(clicked);
  }
}

TEST_F(UiLayerWidgets, SliderFollowsADragAndStaysInRange) {
  const Placement place{Anchor::Centre, {0, 0}, {400, 40}};  // pixels 440..840
  float value = 3000;
  bool changed = false;
  auto frame = [&] { Frame([&] { changed = Slider(*ui, "##walk", place, &value, 1000, 9000); }); };
  frame();
  EXPECT_FALSE(changed);
  EXPECT_EQ(value, 3000);
  script.Down(1, {640, 360});
  frame();
  EXPECT_TRUE(changed);
  // x = 640 is the middle of 440..840, so the value is 1000 + 0.5 * 8000 = 5000.
  EXPECT_NEAR(value, 5000, 100);
  script.Move(1, {1200, 360});  // far past the end
  frame();
  EXPECT_TRUE(changed);
  EXPECT_EQ(value, 9000);
  script.Up(1);
  frame();
  frame();
  EXPECT_FALSE(changed);
}

TEST_F(UiLayerWidgets, TextFieldTakesTypedText) {
  const Placement place{Anchor::Centre, {0, 0}, {300, 40}};
  std::string name;
  bool changed = false;
  auto frame = [&] { Frame([&] { changed = TextField(*ui, "##name", place, &name, "World name"); }); };
  script.Tap(1, {640, 360});
  frame();
  frame();
  // The characters go to the active field, so the tap needs its frames first. By default ImGui
  // spreads a press and release queued together over two frames.
  ImGui::GetIO().AddInputCharactersUTF8("Oak 1");
  frame();
  EXPECT_TRUE(changed);
  EXPECT_EQ(name, "Oak 1");
}

TEST_F(UiLayerWidgets, PanelLeftOpenByAThrowIsClosedAtEndFrame) {
  LogCapture log;
  // EndPanel is never called, as if an exception had skipped it. EndFrame must close the panel
  // itself and log its name, or the next frame would start inside it.
  Frame([&] { BeginPanel(*ui, "##pause", {Anchor::Centre, {0, 0}, {400, 300}}); });
  EXPECT_TRUE(log.Contains("##pause"));
  // Starts as true so that the check below proves the second frame really ran the button.
  bool clicked = true;
  Frame([&] { clicked = Button(*ui, "OK", {Anchor::Centre, {0, 0}, {100, 40}}); });
  EXPECT_FALSE(clicked);
  EXPECT_FALSE(ui->inFrame());
}

TEST_F(UiLayerWidgets, CanvasFollowsTheDisplaySize) {
  ui->SetDisplaySize({1920, 1080});
  EXPECT_FLOAT_EQ(ui->canvas().scale(), 1.5f);
  // A button of 200 x 60 units is 300 x 90 pixels now: a press at its new edge hits it.
  const Placement place{Anchor::Centre, {0, 0}, {200, 60}};
  bool clicked = false;
  // The button reaches 150 x 45 pixels from its centre at scale 1.5 but only 100 x 30 at scale 1,
  // so this point hits it only if the new size is in use.
  script.Tap(1, {960 + 140, 540 + 40});
  Frame([&] { clicked = Button(*ui, "Start", place); });
  Frame([&] { clicked = Button(*ui, "Start", place); });
  EXPECT_TRUE(clicked);
}

}  // namespace
}  // namespace oak::ui
