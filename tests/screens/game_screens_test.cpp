// The game scene's screens: the loading map and the pause panel.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "core/ui.h"
#include "platform/gfx/renderer.h"
#include "render/chunk_manager.h"
#include "screens/loading_screen.h"
#include "screens/pause_menu.h"
#include "screens_fixture.h"

namespace oak {
namespace {

using testing::ScreensFixture;

// Steps the loading map and the pause panel frame by frame and checks their public fields, the
// stored preferences and the counting services. Two fixtures each register a small "Game" scene
// whose builder keeps raw pointers to the behaviours it adds, so those pointers serve only while
// that scene is loaded. The loading tests write the chunk list by hand, run a frame and read back
// pixels and percentage. The pause tests open and shut the panel by click or by call and compare
// its sliders with the preferences.
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kBlack{0, 0, 0, 1};

// Collects indices in ascending order, so a test can compare the result with a sorted literal
// list.
std::vector<size_t> WhitePixels(const LoadingScreen& screen) {
  std::vector<size_t> white;
  for (size_t i = 0; i < screen.colors.size(); ++i)
    if (screen.colors[i] == kWhite) white.push_back(i);
  return white;
}

class LoadingScreenTest : public ScreensFixture {
 protected:
  // The renderer is given to the engine before the scene loads, and chunks and screen are used
  // only after a frame, because the scene builder is what sets them.
  LoadingScreenTest() {
    driver.engine().devices().renderer = renderer.get();
    driver.RegisterScene("Game", 3, [this](Scene& s) {
      chunks = &s.Add<ChunkManager>();
      screen = &s.Add<LoadingScreen>();
    });
    driver.LoadScene("Game");
    Frame(1);
    screen->renderDistance = 8;  // no game manager here to read the settings from
    screen->chunkManager = chunks;
    // The map takes its size from renderDistance, here 8 * 8 = 64 pixels, so the distance has to
    // be set first.
    screen->Initialize();
    chunks->Initialize(8, 8, &mapper, 0);
  }
  // The renderer belongs to this class and is destroyed before the base's driver, so the engine's
  // raw pointer to it is cleared first.
  ~LoadingScreenTest() override { driver.engine().devices().renderer = nullptr; }

  std::unique_ptr<gfx::Renderer> renderer = gfx::Renderer::CreateNull();
  // Static: the chunk manager, which keeps a pointer to it, lives in the driver's scene.
  static inline const TextureMapper mapper;
  ChunkManager* chunks = nullptr;
  LoadingScreen* screen = nullptr;
};

TEST_F(LoadingScreenTest, StartsAllOpaqueBlackAndUploaded) {
  ASSERT_EQ(screen->colors.size(), 64u);
  EXPECT_TRUE(std::all_of(screen->colors.begin(), screen->colors.end(), [](glm::vec4 c) { return c == kBlack; }));
  EXPECT_NE(screen->loadingTexture, gfx::kNoTexture);
}

TEST_F(LoadingScreenTest, LightsBuiltChunksByIndexWithSpillAndIgnoresOutside) {
  const gfx::TextureId first = screen->loadingTexture;
  // With distance 8 the index is (y + 3) * 8 + x + 3: (0, 0) gives 27, (-3, -3) gives 0, (4, 0)
  // gives 31 and (5, 0) spills to 32. (-4, -3) gives -1, which lights nothing.
  chunks->activeChunks = {{0, 0}, {-3, -3}, {-4, -3}, {4, 0}, {5, 0}};
  Frame(1);
  EXPECT_EQ(WhitePixels(*screen), (std::vector<size_t>{0, 27, 31, 32}));
  // The chunk outside the map still counts towards the percentage; the four lit pixels alone would
  // be 6.25 %, shown as 6%.
  EXPECT_EQ(screen->percentageText, "8%");  // 5 of 64 is 7.8 %
  EXPECT_NE(screen->loadingTexture, first) << "the lit map is uploaded";

  // While the chunk manager answers with no array (one not initialised), the frame's update
  // is skipped.
  chunks->activeChunks.push_back({1, 1});
  // Had the first manager still been read, its sixth chunk would give 9% and light pixel 36.
  screen->chunkManager = &driver.scene()->Add<ChunkManager>();
  Frame(1);
  EXPECT_EQ(screen->percentageText, "8%");
  EXPECT_EQ(WhitePixels(*screen).size(), 4u);

  // A pixel once white stays white.
  screen->chunkManager = chunks;
  chunks->activeChunks = {};
  Frame(1);
  // The percentage follows the present count, 0 of 64, while the pixels accumulate.
  EXPECT_EQ(screen->percentageText, "0%");
  EXPECT_EQ(WhitePixels(*screen).size(), 4u);
}

TEST_F(LoadingScreenTest, HiddenByTheGameManagerItStopsUpdating) {
  static_cast<UI::LoadingScreenPart*>(screen)->SetVisible(false);
  chunks->activeChunks = {{0, 0}};
  Frame(1);
  EXPECT_TRUE(WhitePixels(*screen).empty());
  EXPECT_FALSE(screen->isActive());
}

class PauseMenuTest : public ScreensFixture {
 protected:
  PauseMenuTest() {
    // The player writes these at its first start.
    driver.engine().prefs().SetFloat("WalkingSpeed", 3000);
    driver.engine().prefs().SetFloat("RunningSpeed", 7000);
    driver.engine().prefs().SetFloat("CameraSpeed", 5);
    // Leaving goes to the build index one lower, so "Game" at 3 needs a scene at 2.
    driver.RegisterScene("Menu", 2, [](Scene&) {});
    driver.RegisterScene("Game", 3, [this](Scene& s) {
      UI::instance = gameUi = &s.Add<UI>();
      // Added inactive, so the first opening in a test is also the panel's first start; the button
      // comes after it because it takes a reference to it.
      menu = &s.AddInactive<PauseMenu>();
      s.Add<PauseButton>(*menu);
    });
    driver.LoadScene("Game");
    Frame(2);
  }

  float Pref(std::string_view key) { return driver.engine().prefs().GetFloat(key); }

  PauseMenu* menu = nullptr;
  UI* gameUi = nullptr;
};

TEST_F(PauseMenuTest, FirstOpeningShowsTheStoredValuesAndAsksForAnAdvert) {
  EXPECT_EQ(services.nativeAdsShown, 0);
  Click(PauseButton::ButtonPlacement());
  EXPECT_TRUE(menu->isActive());
  EXPECT_TRUE(gameUi->worldInputHeld);
  EXPECT_EQ(services.nativeAdsShown, 1);
  Frame(1);
  EXPECT_EQ(menu->WalkSlider, 3000);
  EXPECT_EQ(menu->RunSlider, 7000);
  EXPECT_EQ(menu->CameraSlider, 5);
  Click(PauseButton::ButtonPlacement());
  EXPECT_FALSE(menu->isActive());
  EXPECT_FALSE(gameUi->worldInputHeld);
}

TEST_F(PauseMenuTest, SliderMovesTheForceAtOnceThroughItsHook) {
  std::vector<float> walkForces;
  menu->onWalkSpeedChanged = [&](float v) { walkForces.push_back(v); };
  menu->SetActive(true);
  Frame(2);
  const ui::ScreenRect slider = ui->canvas().ToScreen(PauseMenu::WalkSliderPlacement());
  // Two pixels inside the right end lands close to the slider's maximum, and the pointer stays
  // down while the value is read.
  driver.PointerDown(Input::kMousePointerId, {slider.max.x - 2, slider.centre().y});
  Frame(1);
  ASSERT_FALSE(walkForces.empty());
  EXPECT_GT(walkForces.back(), 9000);
  EXPECT_EQ(menu->WalkSlider, walkForces.back());
  EXPECT_EQ(Pref("WalkingSpeed"), 3000) << "the hook stores, not the panel";
  EXPECT_TRUE(menu->isActive());

  // Without a hook the panel keeps the value itself.
  const ui::ScreenRect run = ui->canvas().ToScreen(PauseMenu::RunSliderPlacement());
  driver.PointerUp(Input::kMousePointerId, {slider.max.x - 2, slider.centre().y});
  // Pressed one frame after the release, so the panel sees the first drag end before the second
  // begins; that is why two frames follow.
  driver.PointerDown(Input::kMousePointerId, {run.min.x + 2, run.centre().y}, 1);
  Frame(2);
  EXPECT_LT(menu->RunSlider, 2000);
  EXPECT_EQ(Pref("RunningSpeed"), menu->RunSlider);
}

TEST_F(PauseMenuTest, EveryOpeningAsksForAnAdvertAndEveryClosingStores) {
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    // Something else changes the store while the panel is shut: the panel keeps its own
    // values after the first load and writes them back at the next hiding.
    if (opening > 1) driver.engine().prefs().SetFloat("WalkingSpeed", 1);
    menu->SetActive(true);
    Frame(1);
    EXPECT_EQ(services.nativeAdsShown, opening);
    EXPECT_EQ(menu->WalkSlider, 3000);
    menu->SetActive(false);
    // On the second pass the store held 1, so 3000 can only have come from the panel.
    EXPECT_EQ(Pref("WalkingSpeed"), 3000);
    EXPECT_EQ(Pref("RunningSpeed"), 7000);
    EXPECT_EQ(Pref("CameraSpeed"), 5);
  }
}

TEST_F(PauseMenuTest, ClosedBeforeItsFirstUpdateStoresTheStoredValues) {
  menu->SetActive(true);
  // No frame runs between opening and shutting, so hiding must not store slider values that were
  // never loaded.
  menu->SetActive(false);
  EXPECT_EQ(Pref("WalkingSpeed"), 3000);
  EXPECT_EQ(Pref("CameraSpeed"), 5);
}

TEST_F(PauseMenuTest, SliderRangesHoldTheFirstStartDefaults) {
  EXPECT_TRUE(PauseMenu::kWalkRange.min <= 3000 && 3000 <= PauseMenu::kWalkRange.max);
  EXPECT_TRUE(PauseMenu::kRunRange.min <= 7000 && 7000 <= PauseMenu::kRunRange.max);
  EXPECT_TRUE(PauseMenu::kCameraRange.min <= 5 && 5 <= PauseMenu::kCameraRange.max);
}

TEST_F(PauseMenuTest, LeaveButtonLoadsTheSceneBeforeThisOne) {
  EXPECT_EQ(driver.scene()->buildIndex(), 3);
  menu->SetActive(true);
  Frame(2);
  Click(PauseMenu::LeavePlacement());
  Frame(1);
  EXPECT_EQ(SceneName(), "Menu");
  EXPECT_EQ(Pref("WalkingSpeed"), 3000) << "the scene's end hides the panel, which stores";
}

using PauseLeaving = ScreensFixture;

TEST_F(PauseLeaving, BuildIndexTwoLeavesToOne) {
  driver.RegisterScene("One", 1, [](Scene&) {});
  driver.RegisterScene("Two", 2, [](Scene& s) { s.Add<PauseMenu>(); });
  driver.LoadScene(2);
  Frame(1);
  // Called directly, so no button has to be drawn; the target is the index less one, 2 - 1 = 1.
  driver.scene()->Find<PauseMenu>()->ReloadTheScene();
  Frame(1);
  EXPECT_EQ(driver.scene()->buildIndex(), 1);
}

}  // namespace
}  // namespace oak
