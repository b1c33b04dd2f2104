// The order in which the game scene's behaviours run, as the game's scene list builds it:
// the game manager brings everything up at its start, the on-screen controls feed the player
// within the frame, and the world's chunk update follows every other update.
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "app/scenes.h"
#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "core/world.h"
#include "core/world_bridge.h"
#include "platform/core/frame_driver.h"
#include "platform/gfx/renderer.h"
#include "player/free_cam.h"
#include "player/in_game_controls.h"
#include "player/player.h"
#include "render/chunk_manager.h"
#include "screens/world_choice.h"

namespace oak {
namespace {

struct Case {
  const char* name;
  bool freeCam;
  bool fixedCamera;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class GameSceneOrderTest : public ::testing::TestWithParam<Case> {
 protected:
  GameSceneOrderTest() { driver.engine().devices().renderer = renderer.get(); }
  ~GameSceneOrderTest() override {
    scene.reset();
    driver.engine().devices().renderer = nullptr;
  }

  // Builds the scene without running a frame: only the order is looked at.
  void Build() {
    AppOptions options;
    options.freeCam = GetParam().freeCam;
    if (GetParam().fixedCamera) options.camera = CameraPose{};
    scene = std::make_unique<Scene>(driver.engine(), "Game", 3);
    AssembleGameScene(*scene, options, choice);
  }

  // Where the first behaviour of type T stands, or nothing.
  template <typename T>
  std::optional<size_t> IndexOf() const {
    const auto& all = scene->behaviours();
    for (size_t i = 0; i < all.size(); ++i) {
      const Behaviour& b = *all[i];
      if (typeid(b) == typeid(T)) return i;
    }
    return std::nullopt;
  }

  std::unique_ptr<gfx::Renderer> renderer = gfx::Renderer::CreateNull();
  FrameDriver driver;
  WorldChoice choice;
  std::unique_ptr<Scene> scene;
};

TEST_P(GameSceneOrderTest, RunsInTheOrderTheGameReliesOn) {
  Build();
  const auto audio = IndexOf<AudioManager>(), manager = IndexOf<GameManager>();
  const auto world = IndexOf<World>(), bridge = IndexOf<WorldBridge>(), controls = IndexOf<InGameControls>();
  ASSERT_TRUE(audio && manager && world && bridge && controls && IndexOf<ChunkManager>());
  // The game manager's Start takes the audio manager's instance, then brings up the world,
  // the chunk manager and the UI before any other part of the game starts.
  EXPECT_LT(*audio, *manager);
  for (size_t i = 0; i < scene->behaviours().size(); ++i) {
    const Behaviour& b = *scene->behaviours()[i];
    if (i != *audio && i != *manager) {
      EXPECT_LT(*manager, i) << typeid(b).name();
    }
  }
  // The chunk update follows every Update as a LateUpdate; the bridge hands on what it built.
  EXPECT_LT(*world, *bridge);
  // The joysticks are written before whoever moves by them reads them.
  const auto mover = GetParam().freeCam ? IndexOf<FreeCam>() : IndexOf<Player>();
  if (GetParam().fixedCamera) {
    EXPECT_FALSE(IndexOf<Player>() || IndexOf<FreeCam>());
  } else {
    ASSERT_TRUE(mover);
    EXPECT_LT(*controls, *mover);
  }
}

INSTANTIATE_TEST_SUITE_P(Cameras, GameSceneOrderTest,
                         ::testing::Values(Case{"Player", false, false}, Case{"FreeCamera", true, false},
                                           Case{"FixedCamera", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace oak
