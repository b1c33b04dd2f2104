#include "player/player.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "core/game_manager.h"
#include "core/ui.h"
#include "core/world.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/camera.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_layer.h"
#include "player/highlight_cube.h"
#include "player/frame_rate.h"
#include "world/world_border.h"
#include "save/save_data_manager.h"

namespace oak {
namespace {

constexpr float kZeroLengthSquared = 1e-10f;
constexpr int64_t kDoublePressMs = 500;

bool IsZero(glm::vec2 v) { return glm::dot(v, v) < kZeroLengthSquared; }

// A camera axis laid flat on the ground, so looking up or down does not slow walking.
glm::vec3 Flat(glm::vec3 v) {
  v.y = 0;
  const float length = glm::length(v);
  return length > 0 ? v / length : glm::vec3(0.0f);
}

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

SaveDataManager* OpenSaves() {
  GameManager* game = GameManager::instance;
  return game && game->saveDataManager && !game->saveDataManager->worldDirectory().empty() ? game->saveDataManager.get()
                                                                                           : nullptr;
}

constexpr std::array<const char*, 4> kModeNames{"survival", "creative", "flying", "spectator"};

}  // namespace

Player* Player::init = nullptr;

Player::Player() { init = this; }

Player::~Player() {
  if (init == this) init = nullptr;
}

bool Player::IsInStartup() const { return GameManager::instance && GameManager::instance->isInStartup; }

int64_t Player::TimeStamp() const { return clock ? clock() : GameManager::TimeStamp(); }

void Player::Start() {
  LoadSpeedSettings();
  keys = KeyBindings::Read(engine().prefs());
  if (!setup.mainCamera && GameManager::instance) setup.mainCamera = GameManager::instance->mainCamera;
  if (!setup.myBody) {
    if (auto* physics = engine().devices().physics) {
      physics::BodyDesc desc = bodyDesc;
      desc.layer = playerLayer;
      setup.myBody = &physics->CreateBody(desc);
      ownsBody_ = true;
    }
  }
  if (setup.highlightTemplate && !setup.highlightTemplate->camera) setup.highlightTemplate->camera = setup.mainCamera;
  spawned_ = !spawnColumn.has_value();
  if (SaveDataManager* saves = OpenSaves(); saves && restorePlace) {
    savedPlace_ = saves->LoadPlayerPlace();
    if (savedPlace_) {
      spawned_ = false;
      // The world streams around the camera: wait where the player stopped, looking the
      // same way, so the chunks there are the ones built first.
      const auto& p = savedPlace_->position;
      if (setup.myBody) setup.myBody->SetPosition({p[0], p[1], p[2]});
      euler = {savedPlace_->pitch, savedPlace_->yaw, 0.0f};
    }
  }
  if (GameManager::instance) GameManager::instance->onSaveGame = [this] { SavePlace(); };
  nextPlaceSave_ = engine().time().time + kPlaceSaveSeconds;
  InitCamera();
}

const char* Player::ModeName(State state) { return kModeNames[size_t(state)]; }

std::optional<Player::State> Player::ModeFromName(std::string_view name) {
  for (size_t i = 0; i < kModeNames.size(); ++i) {
    if (name == kModeNames[i]) return State(i);
  }
  return std::nullopt;
}

void Player::SavePlace() {
  SaveDataManager* saves = OpenSaves();
  // Before the player stands anywhere the body's position means nothing, and the place
  // read at start must survive.
  if (!saves || !spawned_ || !setup.myBody) return;
  const glm::vec3 p = setup.myBody->position();
  PlayerPlace place{.position = {p.x, p.y, p.z}, .yaw = euler.y, .pitch = euler.x, .slot = 0, .mode = ModeName(state)};
  if (hotbarSlot) place.slot = hotbarSlot();
  try {
    saves->SavePlayerPlace(place);
  } catch (const std::exception& e) {
    Log::Warningf("The player's place could not be saved: {}", e.what());
  }
}

void Player::OnDestroy() {
  // The scene ends (a scene change or quit): keep the place while the body still exists.
  SavePlace();
  if (GameManager::instance) GameManager::instance->onSaveGame = nullptr;
  if (ownsBody_ && setup.myBody) {
    if (auto* physics = engine().devices().physics) physics->DestroyBody(*setup.myBody);
  }
  setup.myBody = nullptr;
  ownsBody_ = false;
}

void Player::Update() {
  if (!setup.myBody || !setup.mainCamera) return;
  if (!spawned_) savedPlace_ ? TryRestorePlace() : TrySpawn();
  if (engine().time().time >= nextPlaceSave_) {
    nextPlaceSave_ = engine().time().time + kPlaceSaveSeconds;
    SavePlace();
  }
  setup.myBody->SetKinematic(IsInStartup() || state == State::Spectator || !spawned_);

  Input& input = engine().input();
  const bool held = UI::WorldInputHeld();
  if (held) {
    HoldInput(input);
  } else if (input.GetKeyDown(Key::Escape)) {
    const bool lock = input.cursorMode() != CursorMode::Locked;
    input.SetCursorMode(lock ? CursorMode::Locked : CursorMode::Free);
    input.SetCursorVisible(!lock);
  }

  glm::vec2 movement = held ? glm::vec2(0.0f) : Movmentsjoystick;
  if (desktopControls && !held) {
    ReadDesktopControls(movement);
    // After the edits were read, so the click that locks does not also dig.
    if (ClickedTheWorld(input)) {
      input.SetCursorMode(CursorMode::Locked);
      input.SetCursorVisible(false);
    }
  }
  if (input.GetKeyDown(keys.Get(KeyBindings::Action::Run)) && !IsZero(movement)) running = true;
  if (IsZero(movement)) running = false;

  float bobTarget = IsZero(movement) ? 0.0f : (running ? 2.0f : 1.0f);
  if (state == State::Creative_Flying || state == State::Spectator) bobTarget = 0;
  const float dt = engine().time().deltaTime;
  wobbleIntensity = glm::mix(wobbleIntensity, bobTarget, Clamp01(dt * 16.0f));

  if (state == State::Spectator) {
    SpectatorMovement(movement, running);
  } else {
    Movement(movement, running);
  }
  KeepInsideBorder();
  CameraUpdate();
  BlockPlacement();
}

void Player::HoldInput(Input& input) {
  // Requests made by controls before the panel came up, or under it, are dropped rather
  // than acted on once it goes.
  JumpNow = remove = place = false;
  JumpButtonIsStillPressed = false;
  running = false;
  if (input.cursorMode() != CursorMode::Free) input.SetCursorMode(CursorMode::Free);
  input.SetCursorVisible(true);
}

bool Player::ClickedTheWorld(const Input& input) const {
  if (input.cursorMode() != CursorMode::Free || IsInStartup()) return false;
  // Controls and panels claim the presses they take; a press nobody claimed is on the world.
  ui::UiLayer* layer = engine().devices().ui;
  if (!layer || !layer->inFrame()) return false;
  for (const Pointer& p : input.pointers()) {
    if (p.id == Input::kMousePointerId && p.pressedThisFrame) return !layer->claims().Claimed(p.id);
  }
  return false;
}

// The world ends at the border (world/world_border.h): the body is held a block inside
// it, and its speed across it is taken away so it rests against the border as at a wall.
void Player::KeepInsideBorder() {
  physics::Body& body = *setup.myBody;
  const glm::vec3 p = body.position();
  const glm::vec3 held(ClampToBorder(p.x, kBorderMargin), p.y, ClampToBorder(p.z, kBorderMargin));
  if (held == p) return;
  glm::vec3 v = body.velocity();
  if (held.x != p.x) v.x = 0;
  if (held.z != p.z) v.z = 0;
  body.SetPosition(held);
  body.SetVelocity(v);
}

void Player::ReadDesktopControls(glm::vec2& movement) {
  Input& input = engine().input();
  const auto axis = [&](Key plus, Key plusAlt, Key minus, Key minusAlt) {
    return float(input.GetKey(plus) || input.GetKey(plusAlt)) - float(input.GetKey(minus) || input.GetKey(minusAlt));
  };
  using Action = KeyBindings::Action;
  glm::vec2 walk(axis(keys.Get(Action::Right), Key::Right, keys.Get(Action::Left), Key::Left),
                 axis(keys.Get(Action::Forward), Key::Up, keys.Get(Action::Back), Key::Down));
  if (!IsZero(walk)) walk = glm::normalize(walk);
  movement += walk;
  // A thumb and a key together are no faster than either alone.
  if (glm::dot(movement, movement) > 1.0f) movement = glm::normalize(movement);

  const Key jump = keys.Get(Action::Jump);
  if (input.GetKeyDown(jump)) Jump();
  if (input.GetKey(jump)) JumpbtnStillPressed();
  if (input.GetKeyUp(jump)) JumpButtonIsStillPressed = false;
  // A free cursor belongs to the on-screen controls and menus; clicks edit only when locked.
  if (input.cursorMode() == CursorMode::Locked) {
    if (input.GetMouseButtonDown(MouseButton::Left)) RemoveCubes();
    if (input.GetMouseButtonDown(MouseButton::Right)) PlaceCubes();
  }
}

void Player::TryRestorePlace() {
  if (!setup.world) return;
  const PlayerPlace& place = *savedPlace_;
  const glm::vec3 position(place.position[0], place.position[1], place.position[2]);
  const float feet = position.y - setup.myBody->size().y * 0.5f;
  try {
    // Throws until the chunk under the player is built; above the world there is nothing to wait for.
    setup.world->GetBlock(int(std::floor(position.x)), std::clamp(int(std::floor(feet)) - 1, 0, 255),
                          int(std::floor(position.z)));
  } catch (const std::exception&) {
    return;
  }
  setup.myBody->SetPosition(position);
  setup.myBody->SetVelocity(glm::vec3(0.0f));
  euler = {place.pitch, place.yaw, 0.0f};
  if (restoreMode) {
    if (auto mode = ModeFromName(place.mode)) state = *mode;
  }
  if (selectHotbarSlot) selectHotbarSlot(place.slot);
  InitCamera();
  spawned_ = true;
  savedPlace_.reset();
  Log::Debugf("Player is back at ({:.2f}, {:.2f}, {:.2f})", position.x, position.y, position.z);
}

void Player::TrySpawn() {
  if (!setup.world) return;
  const Vec2i column = *spawnColumn;
  try {
    for (int y = 255; y >= 0; --y) {
      if (setup.world->GetBlock(column.x, y, column.y) == BlockTypes::AIR) continue;
      const glm::vec3 size = setup.myBody->size();
      setup.myBody->SetPosition({column.x + 0.5f, float(y + 1) + size.y * 0.5f, column.y + 0.5f});
      setup.myBody->SetVelocity(glm::vec3(0.0f));
      cameraPosition = setup.myBody->position() + glm::vec3(0, 0.5f, 0);
      spawned_ = true;
      Log::Debugf("Player stands on the block at ({}, {}, {})", column.x, y, column.y);
      return;
    }
  } catch (const std::exception&) {
    // The column's chunk is not built yet; it will be in a later frame.
  }
}

void Player::HandleJumpPress(float& verticalSpeed) {
  if (!JumpNow) return;
  const int64_t now = TimeStamp();
  if (now < lastPressedSpace + kDoublePressMs) {
    if (state == State::Creative_Walking) {
      state = State::Creative_Flying;
    } else if (state == State::Creative_Flying) {
      state = State::Creative_Walking;
    }
    lastPressedSpace = 0;
  } else {
    lastPressedSpace = TimeStamp();
    verticalSpeed = setup.jumpVelocity;
  }
  JumpNow = false;
}

void Player::Movement(glm::vec2 movement, bool isRunning) {
  physics::Body& body = *setup.myBody;
  const float cap = isRunning ? setup.runSpeed : setup.walkSpeed;
  const float force = isRunning ? setup.runForce : setup.walkForce;
  const float dt = engine().time().deltaTime;
  const glm::vec3 forward = Flat(setup.mainCamera->Forward());
  const glm::vec3 right = Flat(setup.mainCamera->Right());

  glm::vec3 v = body.velocity();
  v = glm::mix(v, glm::vec3(0, v.y, 0), Clamp01(dt * 8.0f));
  body.AddForce(forward * movement.y * (force * dt));
  body.AddForce(right * movement.x * (force * dt));
  if (state == State::Survival || state == State::Creative_Walking) body.AddForce({0, -setup.fallForce * dt, 0});

  // The cap is the one a frame of 1/60 s gives, so the top speed is the same at any rate.
  const float maxHorizontal = cap * kReferenceFrameTime;
  glm::vec2 horizontal(v.x, v.z);
  const float length = glm::length(horizontal);
  if (length > maxHorizontal) horizontal *= maxHorizontal / length;
  float vy = std::clamp(v.y, -setup.fallSpeed, setup.fallSpeed);

  HandleJumpPress(vy);
  if (state == State::Creative_Flying) {
    const bool descend = engine().input().GetKey(keys.Get(KeyBindings::Action::Descend));
    vy = (JumpButtonIsStillPressed ? 8.0f : 0.0f) + (descend ? -30.0f : 0.0f);
  }
  body.SetVelocity({horizontal.x, vy, horizontal.y});
}

void Player::SpectatorMovement(glm::vec2 movement, bool isRunning) {
  physics::Body& body = *setup.myBody;
  const Input& input = engine().input();
  const glm::vec3 forward = Flat(setup.mainCamera->Forward());
  const glm::vec3 right = Flat(setup.mainCamera->Right());
  const float vertical = (input.GetKey(keys.Get(KeyBindings::Action::Jump)) ? 8.0f : 0.0f) +
                         (input.GetKey(keys.Get(KeyBindings::Action::Descend)) ? -8.0f : 0.0f);
  const float speed = isRunning ? 16.0f : 8.0f;
  const float dt = engine().time().deltaTime;
  glm::vec3 p = body.position();
  p += forward * movement.y * dt * speed;
  p += right * movement.x * dt * speed;
  p += glm::vec3(0, vertical * dt, 0);
  body.SetPosition(p);
}

void Player::LoadSpeedSettings() {
  PreferenceStore& prefs = engine().prefs();
  // A damaged file is no first start: it stays as it is until the player stores a value.
  if (!prefs.HasKey(kWalkingSpeedKey) && !prefs.damaged()) {
    prefs.SetFloat(kWalkingSpeedKey, kDefaultWalkingSpeed);
    prefs.SetFloat(kRunningSpeedKey, kDefaultRunningSpeed);
    prefs.SetFloat(kCameraSpeedKey, kDefaultCameraSpeed);
  }
  // Each value on its own: one out of range or unreadable does not touch the others.
  setup.walkForce = LoadPreference(prefs, kWalkingSpeedRange);
  setup.runForce = LoadPreference(prefs, kRunningSpeedRange);
  CameraRotationSpeed = LoadPreference(prefs, kCameraSpeedRange);
}

void Player::StoreSpeedSettings() {
  PreferenceStore& prefs = engine().prefs();
  prefs.SetFloat(kWalkingSpeedKey, setup.walkForce);
  prefs.SetFloat(kRunningSpeedKey, setup.runForce);
  prefs.SetFloat(kCameraSpeedKey, CameraRotationSpeed);
}

void Player::OnApplicationQuit() { StoreSpeedSettings(); }

float SteadyGroundSpeed(float force, float cap, float mass, float frameTime) {
  // The frames and fixed steps played through as the game runs them, from rest until the
  // speed has settled; the answer is the distance of the last second. A closed form misses
  // how the frames' forces fall on the fixed steps (50 steps for 60 frames, say).
  constexpr double kStep = FrameTime::kFixedDeltaTime;
  constexpr double kSettle = 4, kMeasure = 1;
  const float damping = std::clamp(8.0f * frameTime, 0.0f, 1.0f);
  const float maxSpeed = cap * kReferenceFrameTime;
  float velocity = 0, pendingForce = 0;
  double time = 0, fixedTime = 0, distance = 0;
  while (time < kSettle + kMeasure) {
    time += frameTime;
    while (fixedTime + kStep <= time) {
      fixedTime += kStep;
      velocity += pendingForce / mass * float(kStep);
      pendingForce = 0;
      if (fixedTime > kSettle) distance += velocity * kStep;
    }
    velocity = std::min(velocity * (1 - damping), maxSpeed);
    pendingForce += force * frameTime;
  }
  return float(distance / (fixedTime - kSettle));
}

float Player::GroundSpeedFor(float force, bool isRunning) const {
  return SteadyGroundSpeed(force, isRunning ? setup.runSpeed : setup.walkSpeed, bodyDesc.mass, kReferenceFrameTime);
}

void Player::ChangeWalkSpeed(float sliderValue) {
  engine().prefs().SetFloat(kWalkingSpeedKey, sliderValue);
  setup.walkForce = LoadPreference(engine().prefs(), kWalkingSpeedRange);
}

void Player::ChangeRunSpeed(float sliderValue) {
  engine().prefs().SetFloat(kRunningSpeedKey, sliderValue);
  setup.runForce = LoadPreference(engine().prefs(), kRunningSpeedRange);
}

void Player::ChangeCameraSpeed(float sliderValue) {
  engine().prefs().SetFloat(kCameraSpeedKey, sliderValue);
  CameraRotationSpeed = LoadPreference(engine().prefs(), kCameraSpeedRange);
}

}  // namespace oak
