// The game's scene list, in build order: 0 the agreement panel, 1 "SplashLandScape",
// 2 "Menu", 3 "Game". The pause menu leaves to the scene before the game, the menu.
#include "app/scenes.h"

#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "core/player_settings.h"
#include "core/game_scene.h"
#include "core/game_scene_factory.h"
#include "core/world.h"
#include "core/world_bridge.h"
#include "core/ui.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/gfx/renderer.h"
#include "render/chunk_manager.h"
#include "screens/loading_screen.h"
#include "player/continues_button.h"
#include "player/free_cam.h"
#include "player/highlight_cube.h"
#include "player/hotbar.h"
#include "player/in_game_controls.h"
#include "player/player.h"
#include "player/player_scene.h"
#include "screens/pause_menu.h"
#include "screens/settings_panel.h"
#include "screens/scenes.h"
#include "screens/world_choice.h"

namespace oak {

namespace {

// Holds the camera still where the command line put it, for looking at a world without
// walking it (the player is left out then).
class ViewCamera final : public Behaviour {
 public:
  explicit ViewCamera(CameraPose pose) : pose_(pose) {}

  void Start() override {
    gfx::Renderer* renderer = engine().devices().renderer;
    if (!renderer) return;
    renderer->camera().position = pose_.position;
    renderer->camera().rotation = gfx::RotationFromEuler({pose_.pitch, pose_.yaw, 0.0f});
  }

 private:
  CameraPose pose_;
};

// The on-screen controls are added before the player (they write the joysticks it reads in
// the same frame), so their hooks reach it through a slot the scene fills once the player
// is added; in scenes without a player it stays empty and the hooks do nothing.
PlayerHooks HooksOfThePlayer(const std::shared_ptr<Player*>& slot) {
  return PlayerHooks{
      // clang-format off
      .Jump = [slot] { if (*slot) (*slot)->Jump(); },
      .JumpbtnStillPressed = [slot] { if (*slot) (*slot)->JumpbtnStillPressed(); },
      .PlaceCubes = [slot] { if (*slot) (*slot)->PlaceCubes(); },
      .RemoveCubes = [slot] { if (*slot) (*slot)->RemoveCubes(); },
      .ClearJumpHeld = [slot] { if (*slot) (*slot)->JumpButtonIsStillPressed = false; },
      // clang-format on
      .SetJoysticks =
          [slot](glm::vec2 movement, glm::vec2 camera) {
            if (!*slot) return;
            (*slot)->Movmentsjoystick = movement;
            (*slot)->CameraJoystick = camera;
          },
  };
}

void AddFreeCamera(Scene& scene, const GameCoreParts& parts) {
  FreeCam& freeCam = scene.Add<FreeCam>();
  HighlightCube& highlight = scene.Add<HighlightCube>();
  gfx::Camera* camera = &scene.engine().devices().renderer->camera();
  camera->position = {8.0f, 100.0f, 8.0f};
  freeCam.camera = camera;
  freeCam.euler = {25.0f, 0.0f, 0.0f};
  freeCam.world = parts.world;
  freeCam.highlightTemplate = &highlight;
  highlight.camera = camera;
  freeCam.currentBlock = [] { return Hotbar::init ? Hotbar::init->GetCurrentHighlighted() : BlockTypes::AIR; };
}

void BuildGameScene(Scene& scene, const AppOptions& options, const WorldChoice& choice) {
  GameCoreOptions core;
  core.world = choice.world.name.empty() ? WorldInfo{options.world, options.seed} : choice.world;
  core.assetsFolder = options.assetsDir;
  const PlayerSettings settings = PlayerSettings::Read(scene.engine().prefs());
  core.settings.RenderDistance = options.renderDistance.value_or(settings.renderDistance);
  const GameCoreParts parts = BuildGameCore(scene, core);

  GameScreens screens = AddGameScreens(scene, *parts.ui);
  if (parts.audioManager) ApplyVolumes(settings, *parts.audioManager);
  Hotbar& hotbar = scene.Add<Hotbar>();
  parts.ui->hotbar = &hotbar;
  // One pause button: the in-game controls' own, which hides with them on F1.
  PauseButton* pauseButton = screens.pauseButton;
  pauseButton->SetActive(false);
  const auto playerSlot = std::make_shared<Player*>(nullptr);
  InGameControls& controls =
      AddInGameControls(scene, HooksOfThePlayer(playerSlot), [pauseButton] { pauseButton->Toggle(); });

  if (options.camera) {
    // A fixed camera is only looked through: nothing to aim, nothing to look around with.
    controls.showViewAids = false;
    scene.Add<ViewCamera>(*options.camera);
    return;
  }
  if (options.freeCam) {
    AddFreeCamera(scene, parts);
    return;
  }
  Player* player = AddPlayer(scene, parts).player;
  *playerSlot = player;
  player->state = Player::State(options.playerState);
  player->restoreMode = !options.modeGiven;
  player->hotbarSlot = [&hotbar] { return hotbar.currentHighlighted; };
  player->selectHotbarSlot = [&hotbar](int32_t slot) { hotbar.HotBarButtons(slot); };
  player->currentBlock = [] { return Hotbar::init ? Hotbar::init->GetCurrentHighlighted() : BlockTypes::AIR; };
  screens.pauseMenu->onWalkSpeedChanged = [player](float v) { player->ChangeWalkSpeed(v); };
  screens.pauseMenu->onRunSpeedChanged = [player](float v) { player->ChangeRunSpeed(v); };
  screens.pauseMenu->onCameraSpeedChanged = [player](float v) { player->ChangeCameraSpeed(v); };
  screens.pauseMenu->speedOfForce = [player](float force, bool running) {
    return player->GroundSpeedFor(force, running);
  };
  player->setup.fieldOfView = settings.fieldOfView;
  player->invertLook = settings.invertLook;
  // Live, but for the render distance, which the next start of a world takes.
  screens.settingsPanel->onChanged = [player, pause = screens.pauseMenu](const PlayerSettings& values, float look) {
    player->setup.fieldOfView = values.fieldOfView;
    player->invertLook = values.invertLook;
    player->ChangeCameraSpeed(look);
    player->keys = KeyBindings::Read(player->engine().prefs());
    pause->CameraSlider = look;
    if (AudioManager::instance) ApplyVolumes(values, *AudioManager::instance);
  };
}

// The game scene's behaviours in the order their moments run: Start, Update, LateUpdate and
// the scene's end go down this list, whatever order BuildGameCore, the screens, the on-screen
// controls and the player add them in. A behaviour of a type without a row stops the scene
// from being built, so a new one has to be given its place here.
// clang-format off
const std::type_info* const kGameSceneOrder[] = {
    &typeid(AudioManager),    // its instance exists before the game manager's Start takes it
    &typeid(GameManager),     // its Start opens the world and brings up the chunk manager, the
                              // UI, hotbar and loading screen, so the rows below find them ready
    &typeid(UI),
    &typeid(ChunkManager),
    &typeid(World),           // its chunk update is a LateUpdate, after every Update, so this
                              // frame's edits are queued before chunks stream
    &typeid(WorldBridge),     // after the world's chunk update: hands its meshes to the
                              // renderer and its blocks to physics
    &typeid(GameScene),
    &typeid(LoadingScreen),
    &typeid(PauseMenu),
    &typeid(PauseButton),
    &typeid(SettingsPanel),
    &typeid(Hotbar),          // the slot chosen this frame is the block placed this frame
    &typeid(ContinuesButton), // the jump button: a press reaches the player in the same frame
    &typeid(InGameControls),  // writes the joysticks before the player or free camera reads them
    &typeid(Player),
    &typeid(FreeCam),         // in the player's place when the free camera flies instead
    &typeid(ViewCamera),      // in the player's place when a fixed camera looks instead
    &typeid(HighlightCube),   // follows what the player or the free camera aims at
};
// clang-format on

int GameSceneRank(const Behaviour& behaviour) {
  for (size_t i = 0; i < std::size(kGameSceneOrder); ++i)
    if (*kGameSceneOrder[i] == typeid(behaviour)) return int(i);
  throw std::logic_error(std::string("The game scene's order has no place for ") + typeid(behaviour).name());
}

}  // namespace

void AssembleGameScene(Scene& scene, const AppOptions& options, const WorldChoice& choice) {
  BuildGameScene(scene, options, choice);
  scene.OrderBy(GameSceneRank);
}

WorldInfo CommandLineWorld(const AppOptions& options) {
  // A seed alone names the default world: the menu must not drop it for its own empty
  // seed field, or a world asked for by seed would come out with a random one.
  if (!options.worldGiven && !options.seedGiven) return {};
  return WorldInfo{options.world, options.seed};
}

void RegisterScenes(Engine& engine, const AppOptions& options) {
  // The world the menu chose, read by the game scene; lives as long as the scene list.
  auto choice = std::make_shared<WorldChoice>();
  choice->world = CommandLineWorld(options);
  const ScreenOptions screenOptions{.assetsFolder = options.assetsDir, .worldChoice = choice.get()};
  engine.RegisterScene(kAgreementSceneName, 0,
                       [screenOptions, choice](Scene& s) { BuildAgreementScene(s, screenOptions); });
  engine.RegisterScene("SplashLandScape", 1, [screenOptions](Scene& s) { BuildSplashScene(s, screenOptions); });
  engine.RegisterScene("Menu", 2, [screenOptions](Scene& s) { BuildMenuScene(s, screenOptions); });
  engine.RegisterScene("Game", 3, [options, choice](Scene& s) { AssembleGameScene(s, options, *choice); });
}

}  // namespace oak
