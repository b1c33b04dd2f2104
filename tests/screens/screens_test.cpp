// The agreement panel, splash and main menu, frame by frame with scripted clicks.
#include <fstream>

#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "platform/core/log.h"
#include "save/save_data_manager.h"
#include "screens/agreement_form.h"
#include "screens/main_menu.h"
#include "screens/menu_sub_title.h"
#include "screens/scenes.h"
#include "screens/settings_panel.h"
#include "screens/splash_form.h"
#include "screens/world_choice.h"
#include "screens_fixture.h"

namespace oak {
namespace {

using testing::ScreensFixture;

// Drives the agreement, splash and main menu scenes through their real builders, with an empty
// scene in place of the game. Tests load a scene, run frames, click at the placements the screens
// publish, and then read scene name, fields, files and service counters. The builders share the
// fixture's choice by pointer: the menu writes the world to play into it and reads it back when
// built again. A scene change asked for in one frame shows in a later one, so a further frame
// usually follows the click.
class ScreenScenes : public ScreensFixture {
 protected:
  ScreenScenes() {
    const ScreenOptions options{.assetsFolder = {}, .worldChoice = &choice};
    driver.RegisterScene(kAgreementSceneName, 0, [options](Scene& s) { BuildAgreementScene(s, options); });
    driver.RegisterScene("SplashLandScape", 1, [options](Scene& s) { BuildSplashScene(s, options); });
    driver.RegisterScene("Menu", 2, [options](Scene& s) { BuildMenuScene(s, options); });
    driver.RegisterScene("Game", 3, [](Scene&) {});
  }

  template <typename T>
  T& Find() {
    // Looks in the scene loaded now, so a reference from before a scene change must be fetched
    // again after it.
    T* found = driver.scene()->Find<T>();
    EXPECT_NE(found, nullptr);
    return *found;
  }

  WorldChoice choice;
};

TEST_F(ScreenScenes, SplashLeavesInTheFirstFrameStrictlyPastThreeSeconds) {
  driver.SetFrameTime(0.5f);  // exact in binary: six frames sum to exactly 3.0
  driver.LoadScene("SplashLandScape");
  // 6 * 0.5 is exactly 3.0, which is not past the limit, so the splash is still there with its
  // timer unreset.
  Frame(6);
  EXPECT_FLOAT_EQ(Find<SplashForm>().t, 3.0f);
  Frame(1);  // 3.5 s: the menu is asked for, t starts again
  EXPECT_EQ(SceneName(), "SplashLandScape");
  EXPECT_EQ(Find<SplashForm>().t, 0.0f);
  Frame(1);
  EXPECT_EQ(SceneName(), "Menu");
}

TEST_F(ScreenScenes, SplashShowsTwoLinesOfNotice) {
  driver.LoadScene("SplashLandScape");
  Frame(1);
  const std::string& info = Find<SplashForm>().info;
  // One line break means two lines.
  EXPECT_EQ(std::count(info.begin(), info.end(), '\n'), 1);
}

TEST_F(ScreenScenes, AgreeLoadsTheSplash) {
  driver.LoadScene(0);
  Frame(2);  // shown for a frame before it is touched, as on a screen
  auto& form = Find<AgreementForm>();
  EXPECT_EQ(form.title, "隐私政策");
  EXPECT_TRUE(form.agreeBtn.shown && form.disagreeBtn.shown);
  EXPECT_FALSE(form.okBtn.shown);
  Click(AgreementForm::AgreePlacement());
  EXPECT_FALSE(form.isActive());
  Frame(1);
  EXPECT_EQ(SceneName(), "SplashLandScape");
  EXPECT_EQ(services.quits, 0);
}

TEST_F(ScreenScenes, DisagreeAsksToQuitAndStays) {
  driver.LoadScene(0);
  Frame(2);
  Click(AgreementForm::DisagreePlacement());
  // The recording services only count the request, so the scene can be seen to stay.
  EXPECT_EQ(services.quits, 1);
  Frame(1);
  EXPECT_EQ(SceneName(), kAgreementSceneName);
}

TEST_F(ScreenScenes, InformingPanelShowsOnlyOkWhichHidesIt) {
  // isOut is cleared inside the builder, before the panel's first frame decides which buttons to
  // show.
  driver.RegisterScene("Info", 9, [](Scene& s) { s.Add<AgreementForm>().isOut = false; });
  driver.LoadScene("Info");
  Frame(2);
  auto& form = Find<AgreementForm>();
  EXPECT_TRUE(form.okBtn.shown);
  EXPECT_FALSE(form.agreeBtn.shown || form.disagreeBtn.shown);
  Click(AgreementForm::AgreePlacement());  // where agree would be: nothing there
  EXPECT_TRUE(form.isActive());
  Click(AgreementForm::OkPlacement());
  EXPECT_FALSE(form.isActive());
  EXPECT_FALSE(form.okBtn.onClick) << "a hidden panel drops its handlers";
}

TEST_F(ScreenScenes, MenuAsksForAnAdvertStartsTheMenuMusicAndHasTheRestDecoded) {
  driver.LoadScene("Menu");
  Frame(1);
  EXPECT_EQ(services.nativeAdsShown, 1);
  auto& menu = Find<MainMenu>();
  ASSERT_NE(menu.audioManager, nullptr);
  EXPECT_EQ(menu.audioManager, AudioManager::instance);
  // Compared by address: the manager has to point at its own menu list, not at an equal copy.
  EXPECT_EQ(menu.audioManager->musicPlaylist, &menu.audioManager->music.menu.clips);
  // The game music and dig sounds are decoded while the player waits here, not when the
  // game they were wanted for starts.
  Frame(10);
  EXPECT_TRUE(menu.audioManager->loaded());
  EXPECT_EQ(menu.audioManager->musicPlaylist, &menu.audioManager->music.menu.clips);
}

TEST_F(ScreenScenes, MenuShowsOfflineEveryFrameAndLogsItOncePerLoss) {
  driver.LoadScene("Menu");
  Frame(1);
  auto& menu = Find<MainMenu>();
  EXPECT_FALSE(menu.NoInternetWindow);
  LogCapture log;
  services.reachable = false;
  Frame(30);
  EXPECT_TRUE(menu.NoInternetWindow);
  // Thirty offline frames give one line because only the change from reachable to unreachable is
  // logged; the window flag follows the state itself.
  EXPECT_EQ(log.Count(MainMenu::kOfflineLine), 1);
  services.reachable = true;
  Frame(1);
  EXPECT_FALSE(menu.NoInternetWindow);
  services.reachable = false;
  Frame(3);
  // The capture is still the same one, so the count is the first loss plus the second.
  EXPECT_EQ(log.Count(MainMenu::kOfflineLine), 2);
}

TEST_F(ScreenScenes, SubtitleWithOneEntryAlwaysShowsIt) {
  driver.RegisterScene("One", 8, [](Scene& s) { s.Add<MenuSubTitle>().titles = {"Only me"}; });
  // Loaded several times because the choice of title may differ from one start to the next, and a
  // single run could hide a wrong one.
  for (int run = 0; run < 5; ++run) {
    driver.LoadScene("One");
    Frame(1);
    auto& subtitle = Find<MenuSubTitle>();
    EXPECT_EQ(subtitle.text1, "Only me");
    EXPECT_EQ(subtitle.text2, "Only me");
  }
}

TEST_F(ScreenScenes, MenuSubtitleIsOneOfItsTitles) {
  driver.LoadScene("Menu");
  Frame(1);
  auto& subtitle = Find<MenuSubTitle>();
  EXPECT_EQ(subtitle.titles.size(), 3u);
  EXPECT_EQ(subtitle.titles[0], "This is just a sub-title");
  // Which title comes up is not fixed, so only membership in the list is checked.
  EXPECT_NE(std::find(subtitle.titles.begin(), subtitle.titles.end(), subtitle.text1), subtitle.titles.end());
}

TEST_F(ScreenScenes, PageButtonsAndReloadReachTheirTargets) {
  driver.LoadScene("Menu");
  Frame(2);
  auto& menu = Find<MainMenu>();
  menu.Policy();
  menu.Connect();
  menu.MoreWonderful();
  EXPECT_EQ(services.privacyPages, 1);
  EXPECT_EQ(services.supportPages, 1);
  EXPECT_EQ(services.moreGamesPages, 1);
  menu.SetWorldName("Typed");
  menu.SetSeedText("77x");
  // Reload replaces the scene and with it the menu object, so the old reference is not used past
  // this point.
  Click(MainMenu::ReloadPlacement());
  Frame(1);
  EXPECT_EQ(SceneName(), "Menu");
  EXPECT_EQ(services.nativeAdsShown, 2) << "the menu was built again and started";
  // What was typed, even a seed still being written, stays in the fields.
  EXPECT_EQ(Find<MainMenu>().worldName(), "Typed");
  EXPECT_EQ(Find<MainMenu>().seedText(), "77x");
  // The trailing letter keeps "77x" from parsing as a seed, and the rebuilt menu checks the
  // restored text again.
  EXPECT_EQ(Find<MainMenu>().worldMessage(), MainMenu::kBadSeed);
}

TEST_F(ScreenScenes, WorldFieldRefusesPathsWithTheMessageShown) {
  driver.LoadScene("Menu");
  Frame(2);
  auto& menu = Find<MainMenu>();
  menu.SetWorldName("../x");
  // The field shows the save manager's own reason, so the menu and the save code cannot disagree
  // about a path.
  EXPECT_EQ(menu.worldMessage(), SaveDataManager::CheckWorldName("../x"));
  EXPECT_FALSE(menu.worldMessage().empty());
  // Start with a refused name must leave no trace: no scene change, no world in the choice and no
  // last-world file.
  Click(MainMenu::StartPlacement());
  Frame(1);
  EXPECT_EQ(SceneName(), "Menu");
  EXPECT_TRUE(choice.world.name.empty());
  EXPECT_FALSE(std::filesystem::exists(driver.dataDir() / kLastWorldFileName));

  // Names that would make a folder the player cannot tell apart or find again.
  for (const char* name : {"", " ", "   ", " Meadow", "Meadow ", "Meadow.", "Meadow..."}) {
    menu.SetWorldName(name);
    EXPECT_EQ(menu.worldMessage(), CheckNewWorldName(name)) << '"' << name << '"';
    EXPECT_NE(menu.worldMessage().find("World name"), std::string::npos) << '"' << name << '"';
    menu.StartGame();
    Frame(1);
    EXPECT_EQ(SceneName(), "Menu") << '"' << name << '"';
  }
  // Dots in front or inside and single inner spaces are fine; it is spaces at either end and dots
  // at the end that are refused.
  for (const char* name : {"My world", "v1.2 world", ".hidden", "x"}) {
    EXPECT_EQ(CheckNewWorldName(name), "") << '"' << name << '"';
  }

  menu.SetWorldName("Meadow");
  menu.SetSeedText("twelve");
  EXPECT_EQ(menu.worldMessage(), MainMenu::kBadSeed);
  // The message is worked out from both fields, so it clears only once name and seed are both
  // valid.
  menu.SetSeedText("12");
  EXPECT_TRUE(menu.worldMessage().empty());
}

TEST_F(ScreenScenes, StartHandsTheWorldOverAndRemembersIt) {
  driver.LoadScene("Menu");
  Frame(2);
  auto& menu = Find<MainMenu>();
  EXPECT_EQ(menu.worldName(), "World") << "nothing played yet";
  menu.SetWorldName("Meadow");
  menu.SetSeedText("-12");
  Click(MainMenu::StartPlacement());
  Frame(1);
  EXPECT_EQ(SceneName(), "Game");
  EXPECT_EQ(choice.world, (WorldInfo{"Meadow", -12}));
  EXPECT_EQ(ReadLastWorld(driver.dataDir()), "Meadow");

  // A later run (a fresh choice) proposes the last world played.
  choice = {};
  driver.LoadScene("Menu");
  Frame(1);
  EXPECT_EQ(Find<MainMenu>().worldName(), "Meadow");
  EXPECT_EQ(Find<MainMenu>().seedText(), "");
}

TEST_F(ScreenScenes, WorldNamedOnTheCommandLineWinsOverTheLastOne) {
  WriteLastWorld(driver.dataDir(), "Meadow");
  // Both sources are filled, so the test shows which one wins; the seed comes along with the
  // choice.
  choice.world = {"Given", 99};
  driver.LoadScene("Menu");
  Frame(1);
  EXPECT_EQ(Find<MainMenu>().worldName(), "Given");
  EXPECT_EQ(Find<MainMenu>().seedText(), "99");
}

TEST_F(ScreenScenes, ClicksLeadFromTheAgreementThroughSplashAndMenuIntoTheGame) {
  driver.LoadScene(0);
  Frame(2);
  Click(AgreementForm::AgreePlacement());
  ASSERT_TRUE(driver.StepUntil([&] { return SceneName() == "SplashLandScape"; }, 2));
  // 4 * 60 frames are four seconds at the fixture's 1/60 s, enough for the splash's three.
  ASSERT_TRUE(driver.StepUntil([&] { return SceneName() == "Menu"; }, 4 * 60));
  Frame(2);
  Click(MainMenu::StartPlacement());
  Frame(1);
  EXPECT_EQ(SceneName(), "Game");
  // Nothing was typed, so the proposed name is used and the blank seed is read as 0.
  EXPECT_EQ(choice.world, (WorldInfo{"World", 0}));
}

TEST_F(ScreenScenes, WorldListPlaysRenamesAndDeletesThroughItsButtons) {
  for (const WorldInfo& info : {WorldInfo{"Meadow", 5}, WorldInfo{"Valley", -3}}) {
    // Each manager lives for one pass of the loop, so both worlds are on disk and closed before
    // the menu lists them.
    SaveDataManager manager(driver.dataDir());
    manager.Initialize(info);
  }
  WriteLastWorld(driver.dataDir(), "Meadow");
  driver.LoadScene("Menu");
  Frame(2);
  auto& menu = Find<MainMenu>();
  ASSERT_EQ(menu.worlds().size(), 2u);
  // The order of the list is not assumed; with two rows, 1 - valleyRow is the row of Meadow.
  const int valleyRow = menu.worlds()[0].name == "Valley" ? 0 : 1;
  Click(MainMenu::WorldRowPlacement(1 - valleyRow));
  EXPECT_EQ(menu.selectedWorld(), "Meadow");
  EXPECT_EQ(menu.worldName(), "Meadow");
  EXPECT_EQ(menu.seedText(), "5");

  EXPECT_FALSE(menu.RenameSelected("Valley")) << "taken";
  EXPECT_FALSE(menu.listMessage().empty());
  EXPECT_FALSE(menu.RenameSelected("a/b"));
  // A refused rename leaves the folder under its old name.
  EXPECT_TRUE(std::filesystem::is_directory(driver.dataDir() / "Worlds/Meadow"));
  ASSERT_TRUE(menu.RenameSelected("Hills"));
  EXPECT_EQ(menu.selectedWorld(), "Hills");
  EXPECT_EQ(menu.worldName(), "Hills");
  EXPECT_EQ(ReadLastWorld(driver.dataDir()), "Hills") << "the last world played follows its new name";

  // Asked twice; saying no starts over.
  Click(MainMenu::DeletePlacement());
  EXPECT_EQ(menu.deleteStep(), 1);
  Click(MainMenu::CancelPlacement());
  EXPECT_EQ(menu.deleteStep(), 0);
  // Delete moves the step from 0 to 1 and the first confirmation to 2, with the folder still in
  // place; only the second confirmation removes it.
  Click(MainMenu::DeletePlacement());
  Click(MainMenu::ConfirmPlacement());
  EXPECT_EQ(menu.deleteStep(), 2);
  EXPECT_TRUE(std::filesystem::is_directory(driver.dataDir() / "Worlds/Hills"));
  Click(MainMenu::ConfirmPlacement());
  EXPECT_FALSE(std::filesystem::exists(driver.dataDir() / "Worlds/Hills"));
  // The world is moved to the trash folder with its files, not erased.
  EXPECT_TRUE(std::filesystem::is_regular_file(driver.dataDir() / "Trash/Hills/Info.json"));
  ASSERT_EQ(menu.worlds().size(), 1u);
  EXPECT_TRUE(menu.selectedWorld().empty());

  // Deleting cleared the selection, so the remaining world is picked again; this also fills in its
  // stored seed, -3.
  Click(MainMenu::WorldRowPlacement(0));
  Click(MainMenu::StartPlacement());
  Frame(1);
  EXPECT_EQ(SceneName(), "Game");
  EXPECT_EQ(choice.world, (WorldInfo{"Valley", -3}));
}

TEST_F(ScreenScenes, QuitEndsTheProgram) {
  driver.LoadScene("Menu");
  Frame(2);
  Click(MainMenu::QuitPlacement());
  // The menu's quit is read from the engine, whereas the agreement's refusal is counted by the
  // services.
  EXPECT_TRUE(driver.engine().quitRequested());
}

TEST_F(ScreenScenes, SettingsFromTheMenuStoreEachChangeAndRebindKeys) {
  driver.LoadScene("Menu");
  Frame(2);
  auto& menu = Find<MainMenu>();
  ASSERT_NE(menu.settingsPanel, nullptr);
  Click(MainMenu::SettingsPlacement());
  SettingsPanel& panel = *menu.settingsPanel;
  ASSERT_TRUE(panel.isActive());
  Frame(2);  // a panel takes clicks once it has been drawn
  EXPECT_EQ(panel.values().renderDistance, 16) << "first start: the defaults";

  Click(SettingsPanel::TogglePlacement(3));  // show frame rate
  EXPECT_TRUE(panel.values().showFrameRate);
  // A switch is stored as a float, 1 for on. The render distance was never touched, yet it is
  // written too, because one change stores the whole set.
  EXPECT_FLOAT_EQ(driver.engine().prefs().GetFloat(PlayerSettings::kShowFrameRate), 1);
  EXPECT_FLOAT_EQ(driver.engine().prefs().GetFloat(PlayerSettings::kRenderDistance), 16) << "a whole set is stored";

  Click(SettingsPanel::KeysPlacement());
  Frame(2);
  Click(SettingsPanel::KeyRowPlacement(int(KeyBindings::Action::Jump)));
  ASSERT_TRUE(panel.waitingForKey());
  // A refused key also ends the wait, so the row has to be clicked again before the next try.
  driver.Press(Key::F1);
  Frame(2);
  EXPECT_FALSE(panel.waitingForKey());
  EXPECT_NE(panel.keyMessage().find("cannot be bound"), std::string::npos);
  Click(SettingsPanel::KeyRowPlacement(int(KeyBindings::Action::Jump)));
  driver.Press(Key::W);
  Frame(2);
  EXPECT_EQ(panel.keys().Get(KeyBindings::Action::Jump), Key::W);
  // W belonged to Forward, so the two actions swap keys: Jump takes W and Forward gets Jump's
  // former Space, which leaves neither without a key.
  EXPECT_EQ(panel.keys().Get(KeyBindings::Action::Forward), Key::Space);
  // Read afresh from the preferences while the panel is still open, so the binding was stored at
  // once and not on leaving.
  EXPECT_EQ(KeyBindings::Read(driver.engine().prefs()).Get(KeyBindings::Action::Jump), Key::W);

  Click(SettingsPanel::BackPlacement());
  EXPECT_FALSE(panel.isActive());
  Frame(1);
  Click(MainMenu::QuitPlacement());
  EXPECT_TRUE(driver.engine().quitRequested()) << "the menu takes clicks again";
}

}  // namespace
}  // namespace oak
