// The game core through the frame driver: the world facade's coordinate rules and
// refusals, the game manager's start-up, music choice, F1, adverts and saving at scene end.
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include <unistd.h>

#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "core/game_scene_factory.h"
#include "core/ui.h"
#include "core/world.h"
#include "platform/core/frame_driver.h"
#include "platform/core/log.h"
#include "platform/gfx/renderer.h"
#include "platform/services/services.h"
#include "render/chunk_manager.h"
#include "save/save_data_manager.h"
#include "world/world_border.h"

namespace oak {
namespace {

// Runs the game scene headless, frame by frame, and checks what the world, the game manager and
// the files on disk hold afterwards. GameCore wires these fakes into a FrameDriver and asks for
// the scene, but the scene is built only in the first frame, so a test steps once, or calls
// Started, before it touches the manager, the world or the singletons. Tests then change a
// setting, press a key or flip a fake, step again and read the result. Tests about saved data
// share one folder between two games.
class FakeServices : public Services {
 public:
  // The counter is inherited from Services; the advert test reads it.
  void ShowNativeAd() override { ++nativeAdsShown; }
  void OpenPrivacyPolicy() override {}
  void OpenCustomerService() override {}
  void OpenMoreGames() override {}
  void QuitApplication() override {}
  void HideAgeVerificationPanel() override { ++panelsHidden; }
  void DisableLogCanvas() override {}
  // Reads the field at each call, so a test can cut and restore the network in the middle of a
  // game.
  bool IsNetworkReachable() override { return reachable; }
  bool reachable = true;
  int panelsHidden = 0;
};

class FakeLoadingScreen : public UI::LoadingScreenPart {
 public:
  void Initialize() override { ++initialized; }
  void SetVisible(bool v) override { visible = v; }
  int initialized = 0;
  // Starts as true, so finding it false later proves that start-up hid the screen.
  bool visible = true;
};

// A small world (render distance 4) so that start-up takes a few dozen frames.
class GameCore {
 public:
  // LoadScene only asks for the scene; the builder lambda runs in the first Step. That is why the
  // lambda copies `world`, a parameter that is gone by then, and why a test can still set devices
  // between construction and the first step.
  explicit GameCore(const std::filesystem::path& dataDir = {}, WorldInfo world = {"Core", 777})
      : driver_(FrameDriverOptions{.dataDir = dataDir}) {
    driver_.engine().devices().services = &services_;
    driver_.RegisterScene("Game", 3, [this, world](Scene& scene) {
      GameCoreOptions options;
      options.world = world;
      options.settings.RenderDistance = 4;
      options.assetsFolder = OAK_TEST_ASSETS_DIR;
      parts_ = BuildGameCore(scene, options);
      // Can only be attached once BuildGameCore has made the UI, and still comes early enough for
      // Initialize to be called on it in the same frame.
      parts_.ui->loadingScreen = &loading_;
    });
    // An empty scene, there to be loaded so that the game scene ends.
    driver_.RegisterScene("Menu", 2, [](Scene&) {});
    driver_.LoadScene("Game");
  }
  // Quits while all members are still alive, since the destructor body runs before they are
  // destroyed.
  ~GameCore() { driver_.Quit(); }

  // Steps until start-up is over and returns false if 2000 frames are not enough. The null check
  // is needed because there is no game manager before the first frame.
  bool Started() {
    return driver_.StepUntil([&] { return parts_.gameManager && !parts_.gameManager->isInStartup; }, 2000);
  }
  FrameDriver& driver() { return driver_; }
  // Valid only after the first frame; before it the pointer is still null. The same goes for
  // world() and audio().
  GameManager& manager() { return *parts_.gameManager; }
  World& world() { return *parts_.world; }
  AudioManager& audio() { return *parts_.audioManager; }
  FakeServices& services() { return services_; }
  FakeLoadingScreen& loading() { return loading_; }

 private:
  // The fakes are declared before the driver, which holds pointers to them, so they are destroyed
  // after it.
  FakeServices services_;
  FakeLoadingScreen loading_;
  FrameDriver driver_;
  GameCoreParts parts_;
};

TEST(WorldFacadeTest, WorldToChunkUsesTheFloor) {
  struct Case {
    int32_t world, chunk, local;
  };
  // Division that cuts towards zero would go wrong below zero: -17 / 16 gives -1, but the block
  // lies in chunk -2, at -17 + 32 = 15.
  for (const Case c : {Case{-1, -1, 15}, Case{-16, -1, 0}, Case{-17, -2, 15}, Case{16, 1, 0}, Case{15, 0, 15},
                       Case{0, 0, 0}, Case{-1000001, -62501, 15},
                       // Beyond 2^24 a float no longer holds every integer: exact all the same.
                       Case{16777231, 1048576, 15}, Case{-16777231, -1048577, 1}, Case{2147483647, 134217727, 15},
                       Case{-2147483647 - 1, -134217728, 0}}) {
    EXPECT_EQ(World::ToChunk(c.world), c.chunk) << c.world;
    // In 64 bits the check itself cannot overflow, whatever ToChunk returns.
    EXPECT_EQ(int64_t(c.world) - 16 * int64_t(World::ToChunk(c.world)), c.local) << c.world;
    EXPECT_EQ(BlockToCell(c.world), c.local) << c.world;
  }
}

TEST(WorldFacadeTest, BeforeInitializeReadsAirAndRefusesChangesSilently) {
  World world;
  LogCapture log;
  // Height 300 is above the build limit, yet nothing is logged: an uninitialised world answers
  // before any height warning.
  EXPECT_EQ(world.GetBlock(0, 300, 0), BlockTypes::AIR);
  EXPECT_FALSE(world.Modify(0, 70, 0, BlockTypes::STONE));
  EXPECT_TRUE(log.lines().empty());
}

TEST(WorldFacadeTest, HeightsOutsideTheWorldAreRefusedWithAWarning) {
  GameCore game;
  ASSERT_TRUE(game.Started());
  LogCapture log;
  for (int y : {-1, 256}) {
    EXPECT_EQ(game.world().GetBlock(0, y, 0), BlockTypes::AIR);
    EXPECT_FALSE(game.world().Modify(0, y, 0, BlockTypes::STONE));
  }
  // Two heights, each read once and modified once, give four warnings.
  EXPECT_EQ(log.Count("This is outside build limit"), 4);
  EXPECT_EQ(game.world().GetBlock(0, 0, 0), BlockTypes::BEDROCK);
  EXPECT_NO_THROW(game.world().GetBlock(-1, 255, -1));
  // The three refusals differ: a bad height or a place past the border reads as air, but a valid
  // place whose chunk is not loaded throws. Block 100000 is in chunk 6250, far outside render
  // distance 4.
  EXPECT_THROW(game.world().GetBlock(100000, 70, 0), std::runtime_error);  // no mesh there
}

TEST(WorldFacadeTest, BlocksBeyondTheBorderAreRefusedWithAWarning) {
  GameCore game;
  ASSERT_TRUE(game.Started());
  LogCapture log;
  // The two sides are not mirror images: kWorldBorder itself is already outside, while the
  // negative side is tried one block further out. The last pair is the smallest int32_t, whose
  // absolute value does not fit the type.
  for (const auto& [x, z] :
       {std::pair{kWorldBorder, 0}, std::pair{0, -kWorldBorder - 1}, std::pair{-2147483647 - 1, 0}}) {
    EXPECT_EQ(game.world().GetBlock(x, 70, z), BlockTypes::AIR);
    EXPECT_FALSE(game.world().Modify(x, 70, z, BlockTypes::STONE));
  }
  EXPECT_EQ(log.Count("This is outside the world border"), 6);
}

// A second game on a world already open is refused by the world's name, shown the reason
// and offered the menu; headless (as here) the reason ends the game as a failure.
TEST(GameManagerTest, AWorldOpenElsewhereOrBrokenIsReportedAndEndsAHeadlessGame) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  const auto dataDir = std::filesystem::temp_directory_path() / ("oak_core_open_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  {
    GameCore first(dataDir);
    ASSERT_TRUE(first.Started());
    GameCore second(dataDir);
    // A fixed number of frames, because this game never finishes start-up and Started would run to
    // its limit.
    second.driver().Step(3);
    EXPECT_NE(
        second.manager().GetOpenFailure().find("World \"Core\" could not be opened: World \"Core\" is already open"),
        std::string::npos)
        << second.manager().GetOpenFailure();
    EXPECT_TRUE(second.driver().engine().quitRequested());
    ASSERT_EQ(second.driver().engine().failures().size(), 1u);
    EXPECT_EQ(second.driver().engine().failures()[0], second.manager().GetOpenFailure());
    EXPECT_FALSE(second.world().IsInitialized());
  }
  // Both games have quit by now, so the world is no longer open and the only fault left to report
  // is the unreadable file.
  std::ofstream(dataDir / "Worlds/Core/Info.json") << "{broken";
  {
    GameCore broken(dataDir);
    broken.driver().Step(3);
    EXPECT_NE(broken.manager().GetOpenFailure().find("is broken"), std::string::npos)
        << broken.manager().GetOpenFailure();
    EXPECT_TRUE(broken.driver().engine().quitRequested());
  }
  std::filesystem::remove_all(dataDir);
}

TEST(GameManagerTest, APictureNeverReplacesAnOlderOneOfTheSameMoment) {
  const auto folder = std::filesystem::temp_directory_path() / ("oak_pictures_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  EXPECT_EQ(GameManager::PicturePath(folder, 42), folder / "42.png");
  std::ofstream(folder / "42.png") << "older";
  std::ofstream(folder / "42-1.png") << "older still";
  // The suffix counts up until a name is free: 42 and 42-1 are taken, so 42-2 is next.
  EXPECT_EQ(GameManager::PicturePath(folder, 42), folder / "42-2.png");
  std::filesystem::remove_all(folder);
}

TEST(GameManagerTest, StartUpOrderAndItsEnd) {
  GameCore game;
  // These are the defaults of a fresh GameSettings; the running game uses render distance 4.
  EXPECT_EQ(GameSettings{}.RenderDistance, 16);
  EXPECT_EQ(GameSettings{}.maximumLoadQueueSize, 8);
  EXPECT_FLOAT_EQ(GameSettings{}.minimumLightLevel, 0.1f);
  game.driver().Step(1);
  EXPECT_EQ(GameManager::instance, &game.manager());
  EXPECT_EQ(World::activeWorld, &game.world());
  EXPECT_EQ(game.loading().initialized, 1);
  EXPECT_EQ(game.services().panelsHidden, 1);
  EXPECT_TRUE(game.manager().isInStartup);
  ASSERT_TRUE(game.Started());
  EXPECT_FALSE(game.world().chunkManager->isInStartup);
  EXPECT_FALSE(game.loading().visible);
  // rfind from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(game.world().debugText.rfind("Seed: 777 / Chunks (Q:", 0), 0u) << game.world().debugText;
}

TEST(GameManagerTest, MenuMusicDuringStartUpThenTheGamePlaylist) {
  GameCore game;
  game.driver().Step(1);  // the scene is built in the first frame
  ASSERT_TRUE(game.driver().StepUntil([&] { return game.audio().ready; }, 100));
  // One more frame lets the manager act on the audio having become ready.
  game.driver().Step(1);
  ASSERT_TRUE(game.manager().isInStartup);
  // Compares addresses: the playlist must be the menu's own list, not one with equal clips.
  EXPECT_EQ(game.audio().musicPlaylist, &game.audio().music.menu.clips);
  ASSERT_TRUE(game.Started());
  EXPECT_EQ(game.audio().musicPlaylist, &game.audio().music.game.clips);
}

TEST(GameManagerTest, F1TwiceBringsTheControlsBack) {
  GameCore game;
  game.driver().Step(1);
  UI& ui = *UI::instance;
  EXPECT_TRUE(ui.playingUIVisible);
  game.driver().Press(Key::F1);
  game.driver().Step(1);
  EXPECT_TRUE(ui.hideUI);
  EXPECT_FALSE(ui.playingUIVisible);
  // A frame without the key separates the two presses.
  game.driver().Step(1);
  game.driver().Press(Key::F1);
  game.driver().Step(1);
  EXPECT_FALSE(ui.hideUI);
  EXPECT_TRUE(ui.playingUIVisible);
}

TEST(GameManagerTest, AnAdvertAtEveryFourthClickWithThree) {
  GameCore game;
  game.driver().Step(1);
  game.manager().HowManyClicksToShowAds = 3;
  game.manager().AdsClicksRemaining = 0;
  for (int click = 1; click <= 8; ++click) {
    game.manager().ShowAdsByClickCount();
    // Whole division gives the expected total: 0 for clicks 1 to 3, 1 for 4 to 7, and 2 at click
    // 8.
    EXPECT_EQ(game.services().nativeAdsShown, click / 4) << click;
  }
  game.manager().HowManyClicksToShowAds = 0;
  game.manager().ShowAdsByClickCount();
  game.manager().ShowAdsByClickCount();
  // With a limit of 0 each click shows an advert, so two more join the two from the loop.
  EXPECT_EQ(game.services().nativeAdsShown, 4);
}

TEST(GameManagerTest, OfflineShowsTheWindowAndLogsOncePerLoss) {
  GameCore game;
  game.driver().Step(1);
  game.services().reachable = false;
  LogCapture log;
  // Thirty frames offline must still give a single log line.
  game.driver().Step(30);
  EXPECT_TRUE(game.manager().NoInternetWindow);
  EXPECT_EQ(log.Count("Error. Check internet connection!"), 1);
  game.services().reachable = true;
  game.driver().Step(1);
  EXPECT_FALSE(game.manager().NoInternetWindow);
  // Coming back online re-arms the message, so this second loss is logged once more.
  game.services().reachable = false;
  game.driver().Step(3);
  EXPECT_EQ(log.Count("Error. Check internet connection!"), 2);
}

TEST(GameManagerTest, AFailedWriteIsShownToThePlayer) {
  GameCore game;
  game.driver().Step(1);
  EXPECT_TRUE(game.manager().GetSaveWarning().empty());
  // Reports a failure directly, so no full disk is needed; the manager picks it up in the next
  // frame.
  SaveDataManager::instance->NoteWriteFailure("No space left on device");
  game.driver().Step(1);
  EXPECT_NE(game.manager().GetSaveWarning().find("No space left on device"), std::string::npos);
}

TEST(GameManagerTest, F4TellsThePictureFileOrWhyThereIsNone) {
  const auto renderer = gfx::Renderer::CreateNull();  // outlives the scene that draws with it
  GameCore game;
  // Must be set before the first step, which builds the scene.
  game.driver().engine().devices().renderer = renderer.get();
  game.driver().Step(1);
  game.driver().Press(Key::F4);
  game.driver().Step(1);
  const std::string& notice = game.manager().GetPictureNotice();
  const auto png = notice.find(".png");
  ASSERT_NE(png, std::string::npos) << notice;
  // Cuts the file name out of the sentence: from after the last space before ".png" to the end of
  // the extension.
  const std::string name = notice.substr(notice.rfind(' ', png) + 1, png + 4 - notice.rfind(' ', png) - 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(game.driver().dataDir() / name)) << notice;

  std::filesystem::remove_all(game.driver().dataDir());  // nowhere to write
  game.driver().Step(1);
  game.driver().Press(Key::F4);
  game.driver().Step(1);
  EXPECT_EQ(game.manager().GetPictureNotice().rfind("The 360-degree picture was not saved: ", 0), 0u)
      << game.manager().GetPictureNotice();
}

TEST(GameManagerTest, ChangesInLoadedChunksAreSavedWhenTheSceneEnds) {
  const auto dir = std::filesystem::temp_directory_path() / ("oak_core_save_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    GameCore game(dir);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.world().Modify(3, 100, 4, BlockTypes::GLOWSTONE));
    // The switch happens in the next step, and ending the game scene is what writes the change.
    game.driver().LoadScene("Menu");
    game.driver().Step(1);
  }
  const auto file = dir / "Worlds" / "Core" / "R.0.0.bin";
  ASSERT_TRUE(std::filesystem::exists(file));
  // Block (3, 4) is in chunk (0, 0), and its single change takes four bytes.
  EXPECT_EQ(std::filesystem::file_size(file), 4u);
  {
    GameCore again(dir);
    ASSERT_TRUE(again.Started());
    EXPECT_EQ(again.world().GetBlock(3, 100, 4), BlockTypes::GLOWSTONE);
  }
  std::filesystem::remove_all(dir);
}

TEST(GameManagerTest, AWorldWithSeedZeroKeepsTheSeedItGets) {
  const auto dir = std::filesystem::temp_directory_path() / ("oak_core_seed_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  int32_t first = 0;
  {
    GameCore game(dir, {"Fresh", 0});
    game.driver().Step(1);
    first = game.world().GetInfo().seed;
    EXPECT_NE(first, 0);
  }
  {
    // Asks for seed 0 again, so an equal seed can only come from the stored world.
    GameCore game(dir, {"Fresh", 0});
    game.driver().Step(1);
    EXPECT_EQ(game.world().GetInfo().seed, first);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace oak
