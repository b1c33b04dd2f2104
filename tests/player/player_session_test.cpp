// Whole game sessions through the frame driver: the game core, the player on its
// body and the world on disk, stepped frame by frame with scripted input.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/game_scene_factory.h"
#include "core/world.h"
#include "platform/core/frame_driver.h"
#include "platform/physics/physics_world.h"
#include "player/highlight_cube.h"
#include "player/player.h"
#include "player/player_scene.h"
#include "core/key_bindings.h"
#include "platform/core/preferences.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "save/player_place.h"

namespace oak {
namespace {

constexpr int kStartupFrames = 3000;

class GameSession {
 public:
  GameSession(const std::filesystem::path& dataDir, float frameTime = 1.0f / 60.0f)
      : driver_(FrameDriverOptions{.frameTime = frameTime, .dataDir = dataDir}) {
    driver_.engine().devices().physics = &physics_;
    driver_.engine().onFixedStep = [this](float dt) { physics_.Step(dt); };
    driver_.RegisterScene("Game", 3, [this](Scene& scene) {
      GameCoreOptions options;
      options.world = WorldInfo{"Walk", 424242};
      options.settings.RenderDistance = 4;
      options.assetsFolder = OAK_TEST_ASSETS_DIR;
      core_ = BuildGameCore(scene, options);
      parts_ = AddPlayer(scene, core_);
      parts_.player->currentBlock = [] { return BlockTypes::PLANKS_OAK; };
      // The double press reads frame time, so the session does not depend on how fast it runs.
      parts_.player->clock = [this] { return int64_t(driver_.time().time * 1000.0); };
    });
    driver_.LoadScene("Game");
  }
  ~GameSession() { driver_.Quit(); }

  bool Started() {
    return driver_.StepUntil([&] { return core_.gameManager && !core_.gameManager->isInStartup && player().spawned(); },
                             kStartupFrames);
  }
  FrameDriver& driver() { return driver_; }
  Player& player() { return *parts_.player; }
  World& world() { return *core_.world; }
  physics::Body& body() { return *player().setup.myBody; }
  HighlightCube& highlight() { return *parts_.highlight; }

  // Aims, waits for the eye to settle, asks for an edit until the world takes it; returns the
  // cell the highlight marked.
  Vec3i EditAt(glm::vec3 euler, bool remove) {
    player().euler = euler;
    driver_.Step(30);
    const glm::vec3 c = highlight().centre();
    const Vec3i cell(int(std::floor(c.x)), int(std::floor(c.y)), int(std::floor(c.z)));
    const BlockId before = world().GetBlock(cell.x, cell.y, cell.z);
    for (int i = 0; i < 60 && world().GetBlock(cell.x, cell.y, cell.z) == before; ++i) {
      remove ? player().RemoveCubes() : player().PlaceCubes();
      driver_.Step();
    }
    return cell;
  }

 private:
  physics::PhysicsWorld physics_;  // outlives the driver's scene and its body
  FrameDriver driver_;
  GameCoreParts core_;
  PlayerParts parts_;
};

class PlayerSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parameterised test's name holds a '/', which would make the folder a child of one
    // that TearDown never removes.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dataDir = std::filesystem::temp_directory_path() /
              ("oak-player-session-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + name);
    std::filesystem::remove_all(dataDir);
  }
  void TearDown() override { std::filesystem::remove_all(dataDir); }
  std::filesystem::path dataDir;
};

TEST_F(PlayerSessionTest, WalkJumpDigBuildThenFindBothChangesAfterARestart) {
  Vec3i removed, placedOn;
  {
    GameSession game(dataDir);
    ASSERT_TRUE(game.Started());
    game.driver().Step(30);  // lands
    ASSERT_TRUE(game.body().grounded());
    const glm::vec3 start = game.body().position();

    game.driver().Hold(Key::W, 60);
    game.driver().Step(60);
    const float walked = glm::length(glm::vec2(game.body().position().x - start.x, game.body().position().z - start.z));
    EXPECT_GT(walked, 3.0f);  // accelerating through the first second
    EXPECT_LT(walked, 5.5f);

    game.driver().Step(30);
    const float groundY = game.body().position().y;
    game.driver().Press(Key::Space);
    float top = groundY;
    for (int i = 0; i < 60; ++i) {
      game.driver().Step();
      top = std::max(top, game.body().position().y);
    }
    EXPECT_GT(top - groundY, 1.0f);
    EXPECT_LT(top - groundY, 1.6f);

    removed = game.EditAt({60, 0, 0}, true);
    EXPECT_EQ(game.world().GetBlock(removed.x, removed.y, removed.z), BlockTypes::AIR);
    placedOn = game.EditAt({60, 180, 0}, false);
    EXPECT_EQ(game.world().GetBlock(placedOn.x, placedOn.y + 1, placedOn.z), BlockTypes::PLANKS_OAK);
  }
  GameSession again(dataDir);
  ASSERT_TRUE(again.Started());
  EXPECT_EQ(again.world().GetBlock(removed.x, removed.y, removed.z), BlockTypes::AIR);
  EXPECT_EQ(again.world().GetBlock(placedOn.x, placedOn.y + 1, placedOn.z), BlockTypes::PLANKS_OAK);
}

class ChosenValuesTest : public PlayerSessionTest, public ::testing::WithParamInterface<float> {};

// Walking and running speeds, measured over a second of steady motion on the terrain, and
// the height of a jump stay what the values were chosen for at any frame rate.
TEST_P(ChosenValuesTest, WalkRunAndJumpFeelTheSameAtEveryFrameRate) {
  const float fps = GetParam();
  GameSession game(dataDir, 1.0f / fps);
  ASSERT_TRUE(game.Started());
  game.player().state = Player::State::Creative_Flying;  // level ground for the measure
  const auto speedOver = [&](bool run) {
    game.driver().SetKey(Key::W, true);
    if (run) game.driver().Press(Key::LeftControl);
    game.driver().StepSeconds(1.0);
    const glm::vec3 from = game.body().position();
    game.driver().StepSeconds(1.0);
    const glm::vec3 to = game.body().position();
    game.driver().SetKey(Key::W, false);
    game.driver().StepSeconds(1.0);
    return glm::length(glm::vec2(to.x - from.x, to.z - from.z));
  };
  game.player().euler = {0, 0, 0};
  const float walk = speedOver(false);
  const float run = speedOver(true);
  game.player().state = Player::State::Creative_Walking;
  game.driver().StepSeconds(2.0);
  const float groundY = game.body().position().y;
  game.driver().Press(Key::Space);
  float top = groundY;
  for (int i = 0; i < int(fps); ++i) {
    game.driver().Step();
    top = std::max(top, game.body().position().y);
  }
  std::printf("%g fps: walk %.2f, run %.2f blocks/s, jump %.2f blocks\n", fps, walk, run, top - groundY);
  EXPECT_GT(walk, 4.0f);
  EXPECT_LT(walk, 5.0f);
  EXPECT_GT(run, 6.0f);
  EXPECT_LT(run, 8.5f);
  EXPECT_GT(top - groundY, 1.1f);
  EXPECT_LT(top - groundY, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Player, ChosenValuesTest, ::testing::Values(30.0f, 60.0f, 144.0f));

TEST_F(PlayerSessionTest, DoubleJumpFliesAndHovers) {
  GameSession game(dataDir);
  ASSERT_TRUE(game.Started());
  game.driver().Step(30);
  game.driver().Press(Key::Space);
  game.driver().Step(10);
  game.driver().Press(Key::Space);
  game.driver().Step(2);
  ASSERT_EQ(game.player().state, Player::State::Creative_Flying);
  const float hoverY = game.body().position().y;
  game.driver().Step(120);
  EXPECT_NEAR(game.body().position().y, hoverY, 1e-3f);
  game.driver().Hold(Key::Space, 30);  // rises at 8 units per second
  game.driver().Step(31);
  EXPECT_NEAR(game.body().position().y - hoverY, 4.0f, 0.2f);
}

// The place kept in Player.json across restarts: where the body was, the look, the hotbar
// slot and the mode; a place far from the start is waited for until its chunk is built.
TEST_F(PlayerSessionTest, TheNextStartPutsThePlayerBackWhereItStopped) {
  const std::filesystem::path file = dataDir / "Worlds/Walk/Player.json";
  glm::vec3 stopped;
  {
    GameSession game(dataDir);
    ASSERT_TRUE(game.Started());
    EXPECT_FALSE(std::filesystem::exists(file));
    game.driver().Hold(Key::W, 40);
    game.driver().Step(60);
    game.player().state = Player::State::Creative_Flying;
    game.player().euler = {20, 135, 0};
    game.driver().Step(2);
    stopped = game.body().position();
  }
  PlayerPlace saved = ParsePlayerPlace(ReadWholeFile(file));
  EXPECT_NEAR(saved.position[0], stopped.x, 1e-4f);
  EXPECT_NEAR(saved.position[1], stopped.y, 1e-4f);
  EXPECT_NEAR(saved.position[2], stopped.z, 1e-4f);
  EXPECT_EQ(saved.mode, "flying");
  EXPECT_FLOAT_EQ(saved.yaw, 135);
  EXPECT_FLOAT_EQ(saved.pitch, 20);
  {
    GameSession again(dataDir);
    ASSERT_TRUE(again.Started());
    EXPECT_NEAR(glm::length(again.body().position() - stopped), 0.0f, 1e-3f);
    EXPECT_EQ(again.player().state, Player::State::Creative_Flying);
    EXPECT_FLOAT_EQ(again.player().euler.y, 135);
  }

  // Far outside the start-up square around the origin: the world is built around the place.
  saved.position = {300.5f, 150.0f, -220.5f};
  WriteFileAtomically(file, SerializePlayerPlace(saved));
  GameSession far(dataDir);
  ASSERT_TRUE(far.Started());
  EXPECT_NEAR(glm::length(far.body().position() - glm::vec3(300.5f, 150.0f, -220.5f)), 0.0f, 1e-3f);
  EXPECT_NO_THROW(far.world().GetBlock(300, 100, -221));
}

TEST_F(PlayerSessionTest, ADamagedPlaceStartsAsANewWorldAndIsKeptUntilTheMinuteSave) {
  {
    GameSession first(dataDir);  // makes the world; the player never stands, so nothing of it is saved
    first.driver().Step(2);
  }
  const std::filesystem::path file = dataDir / "Worlds/Walk/Player.json";
  WriteFileAtomically(file, "{\"position\":");
  LogCapture log;
  GameSession game(dataDir, 0.1f);
  ASSERT_TRUE(game.Started());
  EXPECT_EQ(log.CountContaining("Player.json is damaged"), 1);
  EXPECT_NEAR(game.body().position().x, 0.5f, 1e-3f) << "stands on the column a new world starts on";
  EXPECT_EQ(ReadWholeFile(file), "{\"position\":");
  game.driver().StepSeconds(Player::kPlaceSaveSeconds);
  EXPECT_NO_THROW(ParsePlayerPlace(ReadWholeFile(file)));
}

TEST_F(PlayerSessionTest, AReboundKeyWalksAndTheOldOneNoLonger) {
  {
    std::filesystem::create_directories(dataDir);
    PreferenceStore prefs(dataDir / "preferences.json");
    KeyBindings keys;
    keys.Rebind(KeyBindings::Action::Forward, Key::E);
    keys.Store(prefs);
  }
  GameSession game(dataDir);
  ASSERT_TRUE(game.Started());
  game.driver().Step(30);
  game.player().euler = {0, 0, 0};
  const auto walked = [&](Key key) {
    const glm::vec3 from = game.body().position();
    game.driver().Hold(key, 40);
    game.driver().Step(60);
    return glm::length(glm::vec2(game.body().position().x - from.x, game.body().position().z - from.z));
  };
  EXPECT_LT(walked(Key::W), 0.05f);
  EXPECT_GT(walked(Key::E), 1.5f);
}

}  // namespace
}  // namespace oak
