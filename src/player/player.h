#pragma once
// The player controller: moves the player's body in one of four modes, turns and places
// the view camera, and removes and places the block the view aims at. It keeps the
// walking, running and look speeds in the preference store.
//
// Scene wiring: fill `setup` (world, mainCamera, the tunables, myBody or bodyDesc,
// highlightTemplate), write the two joystick directions every frame, call the hooks from
// the on-screen buttons and point `currentBlock` at the hotbar's selected block.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "blocks/block_types.h"
#include "core/preference_ranges.h"
#include "core/key_bindings.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/physics/body.h"
#include "player/block_edits.h"
#include "save/player_place.h"

namespace oak {

class HighlightCube;
class Input;
class World;
namespace gfx {
struct Camera;
}

// The horizontal speed in blocks per second that walking with `force` settles at, with the
// speed cap `cap` (1/60 blocks per second), a body of `mass` and frames of `frameTime`.
float SteadyGroundSpeed(float force, float cap, float mass, float frameTime);

class Player : public Behaviour {
 public:
  enum class State : int32_t { Survival = 0, Creative_Walking = 1, Creative_Flying = 2, Spectator = 3 };

  struct Setup {
    World* world = nullptr;
    gfx::Camera* mainCamera = nullptr;  // null: the game manager's camera at start
    float walkSpeed = 0;                // horizontal speed cap while walking, in 1/60 units per second
    float walkForce = 0;                // from the preference "WalkingSpeed"
    float fallSpeed = 0;                // vertical speed cap, up and down, units per second
    float fallForce = 0;                // downward force factor while walking
    float jumpVelocity = 0;             // units per second
    float runSpeed = 0;                 // horizontal speed cap while running, in 1/60 units per second
    float runForce = 0;                 // from the preference "RunningSpeed"
    float fieldOfView = 60;             // degrees, vertical
    physics::Body* myBody = nullptr;    // null: made from bodyDesc at start
    HighlightCube* highlightTemplate = nullptr;
  };

  static Player* init;
  static constexpr int32_t playerLayer = 8;
  // Preference keys and their first-start values.
  static constexpr const char* kWalkingSpeedKey = "WalkingSpeed";
  static constexpr const char* kRunningSpeedKey = "RunningSpeed";
  static constexpr const char* kCameraSpeedKey = "CameraSpeed";
  static constexpr float kDefaultWalkingSpeed = kWalkingSpeedRange.defaultValue;
  static constexpr float kDefaultRunningSpeed = kRunningSpeedRange.defaultValue;
  static constexpr float kDefaultCameraSpeed = kCameraSpeedRange.defaultValue;
  // Degrees of turn per mouse-axis unit and unit of look speed.
  static constexpr float kMouseLookScale = 0.25f;
  // How far inside the world border the body's centre stays, in blocks.
  static constexpr float kBorderMargin = 1.0f;

  Player();
  ~Player() override;

  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // One frame of the physical modes, and of the spectator mode.
  void Movement(glm::vec2 movement, bool isRunning);
  void SpectatorMovement(glm::vec2 movement, bool isRunning);
  void KeepInsideBorder();
  // UTC milliseconds since 1970, from `clock` when set.
  int64_t TimeStamp() const;

  // Hooks for the on-screen controls; each only sets a request for the next update.
  void Jump() { JumpNow = true; }
  void JumpbtnStillPressed() { JumpButtonIsStillPressed = true; }
  void PlaceCubes() { place = true; }
  void RemoveCubes() { remove = true; }
  // Slider hooks of the pause menu: store the slider's value and take it at once.
  void ChangeWalkSpeed(float sliderValue);
  void ChangeRunSpeed(float sliderValue);
  void ChangeCameraSpeed(float sliderValue);
  // The ground speed in blocks per second that a driving force gives this body when
  // walking (or running) at 60 frames per second, cap included: what the pause sliders'
  // forces mean to the player.
  float GroundSpeedFor(float force, bool isRunning) const;

  glm::vec3 euler{0.0f};  // degrees: x pitch (down positive), y yaw, z roll
  glm::quat cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 cameraPosition{0.0f};
  int64_t lastPressedSpace = 0;
  State state = State::Creative_Walking;
  bool running = false;
  float wobble = 0;           // head-bob phase, radians
  float wobbleIntensity = 0;  // 0 to 2
  Setup setup;

  // Joystick directions, written by the scene each frame: x right, y forward/up, zero at rest.
  glm::vec2 Movmentsjoystick{0.0f};
  glm::vec2 CameraJoystick{0.0f};
  bool JumpButtonIsStillPressed = false;
  float CameraRotationSpeed = 2;
  bool invertLook = false;  // mouse and stick up look down
  KeyBindings keys;         // read from the preference store at start
  bool remove = false;
  bool place = false;
  bool JumpNow = false;

  // The block placement writes; placement does nothing while unset.
  std::function<BlockId()> currentBlock;
  // The hotbar's selected slot, kept with the player's place; unset: slot 0 is kept.
  std::function<int32_t()> hotbarSlot;
  std::function<void(int32_t)> selectHotbarSlot;
  // Wall clock for the double press; the system clock when unset.
  std::function<int64_t()> clock;
  // Where dig sounds go; the audio manager when unset.
  DigSoundSink digSound;
  // Block reads and edits; the setup's world when null.
  BlockEditTarget* editTarget = nullptr;
  // Keyboard and mouse on top of the on-screen controls.
  bool desktopControls = true;
  // The body made at start when setup.myBody is null (layer forced to playerLayer).
  physics::BodyDesc bodyDesc{.size = {0.6f, 1.8f, 0.6f},
                             .position = {0.5f, 200.0f, 0.5f},
                             .layer = playerLayer,
                             .mass = 1.7f,
                             .kinematic = true};
  // When set, the body is held still until this column's top block is known, then stood on it.
  std::optional<Vec2i> spawnColumn;
  bool spawned() const { return spawned_; }
  // Where the player stopped in this world (Player.json), read at start: the body is held
  // still until the chunk below it is built, then put back there. When nothing was saved
  // the start is at spawnColumn.
  bool restorePlace = true;
  // Whether a saved movement mode replaces `state` (the command line's --mode wins).
  bool restoreMode = true;
  static constexpr double kPlaceSaveSeconds = 60;
  // Writes Player.json of the open world; does nothing before the player stands somewhere.
  // A failed write is a warning and noted as a write failure.
  void SavePlace();

  static const char* ModeName(State state);
  static std::optional<State> ModeFromName(std::string_view name);

 private:
  bool IsInStartup() const;
  void LoadSpeedSettings();
  void StoreSpeedSettings();
  void HoldInput(Input& input);
  bool ClickedTheWorld(const Input& input) const;
  void ReadDesktopControls(glm::vec2& movement);
  void TrySpawn();
  void TryRestorePlace();
  void HandleJumpPress(float& verticalSpeed);
  void InitCamera();
  void CameraUpdate();
  void ApplyHeadBob(gfx::Camera& camera) const;
  void UpdateFieldOfView(gfx::Camera& camera) const;
  void BlockPlacement();

  std::optional<WorldEditTarget> worldTarget_;
  bool ownsBody_ = false;
  bool spawned_ = true;
  std::optional<PlayerPlace> savedPlace_;
  double nextPlaceSave_ = 0;
};

}  // namespace oak
