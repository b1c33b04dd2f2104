/*
 * Reads the on-screen sticks and buttons each frame, hands them to the player through hooks, and
 * draws the aiming aids and debug text. Update gathers statistics before it looks for a UI layer,
 * so the figures keep running without one. It checks once that the layer is inside a frame, and
 * the helpers that take a layer rely on that. AddInGameControls makes the jump button a separate
 * behaviour and wires it to the same hooks.
 */
#include "player/in_game_controls.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/trigonometric.hpp>

#include "core/game_manager.h"
#include "core/ui.h"
#include "core/world.h"
#include "platform/core/math.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/renderer.h"
#include "render/chunk_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_layer.h"
#include "platform/ui/widgets.h"
#include "player/continues_button.h"

namespace oak {

namespace {

constexpr ui::ButtonLook kJumpLook{.icon = ui::Icon::ArrowUp, .round = true};
constexpr ui::ButtonLook kPlaceLook{.icon = ui::Icon::Plus, .round = true};
constexpr ui::ButtonLook kRemoveLook{.icon = ui::Icon::Minus, .round = true};
constexpr ui::ButtonLook kPauseLook{.icon = ui::Icon::Pause};
constexpr ui::TextStyle kDebugStyle{.size = 18, .align = ui::Align::Left};
constexpr ui::TextStyle kHintStyle{.size = 19};

// Skips an unset hook, since calling an empty std::function throws std::bad_function_call.
void Call(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace

std::string DebugStatsLine(const DebugStats& s) {
  // The horizontal axis the view is closest to, as a compass would name it.
  const float yaw = std::fmod(std::fmod(s.yaw, 360.0f) + 360.0f, 360.0f);
  static constexpr const char* kAxes[] = {"+z", "+x", "-z", "-x"};
  // Adding 45 centres each 90-degree sector on its axis. Yaw -50 wraps to 310 and gives index 3,
  // -x; yaw 350 gives 4, which the modulo brings back to 0, +z.
  const char* facing = kAxes[int((yaw + 45.0f) / 90.0f) % 4];
  // Floor keeps negative positions in the right chunk: z = -3.2 gives -0.2 and so chunk -1, where
  // a plain cast would give 0.
  const Vec2i chunk(int(std::floor(s.position.x / 16.0f)), int(std::floor(s.position.z / 16.0f)));
  return fmt::format(
      "{:.0f} fps {:.1f} ms / ({:.1f}, {:.1f}, {:.1f}) facing {} yaw {:.0f} pitch {:.0f} / chunk {} / "
      "render distance {}, chunks built {} drawn {}",
      s.framesPerSecond, s.frameMilliseconds, s.position.x, s.position.y, s.position.z, facing, yaw, s.pitch,
      ToString(chunk), s.renderDistance, s.chunksBuilt, s.chunksDrawn);
}

void InGameControls::Update() {
  Input& input = engine().input();
  if (input.GetKeyDown(Key::F3)) showDebugText = !showDebugText;
  // Stays set once a pointer other than the mouse has appeared, so DrawViewAids goes on choosing
  // the crosshair after the finger lifts.
  for (const Pointer& p : input.pointers()) touchSeen_ = touchSeen_ || p.id != Input::kMousePointerId;
  GatherStats();
  // Cleared ahead of the early returns here and in DrawViewAids, so the flags speak for this frame
  // alone.
  crosshairShown_ = hintShown_ = false;
  ui::UiLayer* layer = engine().devices().ui;
  if (!layer || !layer->inFrame()) {
    // The sticks are not updated on this path, so zeros are sent in place of an old direction.
    if (player.SetJoysticks) player.SetJoysticks(glm::vec2(0), glm::vec2(0));
    return;
  }
  const glm::vec2 move = moveStick_.Update(*layer, ui::Anchor::BottomLeft, kMoveStick);
  const glm::vec2 look = lookStick_.Update(*layer, ui::Anchor::BottomRight, kLookStick);
  if (player.SetJoysticks) player.SetJoysticks(move, look);
  UpdateButtons(*layer);
  DrawViewAids(*layer);
  if (showDebugText) DrawDebugLine(*layer);
}

void InGameControls::DrawViewAids(ui::UiLayer& layer) {
  // Behind the loading screen and under a panel there is no view to aim.
  if (!showViewAids || (GameManager::instance && GameManager::instance->isInStartup) || UI::WorldInputHeld()) return;
  const bool locked = engine().input().cursorMode() == CursorMode::Locked;
  if (locked || touchSeen_) {
    ui::Crosshair(layer);
    crosshairShown_ = true;
    return;
  }
  // The crosshair branch has already returned, so this check of the controls switch concerns the
  // hint alone.
  if (!layer.controlsVisible()) return;
  ui::Placement hint = kHint;
  // Offsets grow upwards, so subtracting moves the hint down, from -46 to -102.
  if (GameManager::instance && GameManager::instance->NoInternetWindow) hint.offset.y -= kHintBelowNotice;
  ui::PanelBackground(layer, hint);
  ui::Text(layer, {hint.anchor, hint.offset + glm::vec2(0, 15), {hint.size.x, 28}}, kHintLook, kHintStyle);
  ui::Text(layer, {hint.anchor, hint.offset - glm::vec2(0, 15), {hint.size.x, 28}}, kHintPause, kHintStyle);
  hintShown_ = true;
}

void InGameControls::GatherStats() {
  const float dt = engine().time().deltaTime;
  ++rateFrames_;
  rateSeconds_ += dt;
  // Figures change once half a second has gathered, or at once while the rate is still 0, so the
  // first frames are not blank. 30 frames in 0.5 s give 60 fps and 16.7 ms.
  if (rateSeconds_ >= 0.5f || stats_.framesPerSecond == 0) {
    stats_.framesPerSecond = rateSeconds_ > 0 ? float(rateFrames_) / rateSeconds_ : 0;
    stats_.frameMilliseconds = rateFrames_ > 0 ? rateSeconds_ * 1000.0f / float(rateFrames_) : 0;
    rateFrames_ = 0;
    rateSeconds_ = 0;
  }
  // Each source below is optional; when one is absent, its figures keep their last values.
  if (const GameManager* game = GameManager::instance) {
    stats_.renderDistance = game->gameSettings.RenderDistance;
    if (const gfx::Camera* camera = game->mainCamera) {
      stats_.position = camera->position;
      const glm::vec3 f = camera->Forward();
      // The result lies between -180 and 180; DebugStatsLine wraps it to 0 to 360.
      stats_.yaw = glm::degrees(std::atan2(f.x, f.z));
      // Rounding can carry a unit vector's component just past 1, where asin returns NaN, hence
      // the clamp. The minus sign makes looking down positive.
      stats_.pitch = glm::degrees(std::asin(std::clamp(-f.y, -1.0f, 1.0f)));
    }
  }
  const World* world = World::activeWorld;
  if (world && world->chunkManager) {
    if (const auto built = world->chunkManager->GetActiveChunkPositions()) stats_.chunksBuilt = int(built->size());
  }
  if (const gfx::Renderer* renderer = engine().devices().renderer) stats_.chunksDrawn = renderer->stats().meshesDrawn;
}

void InGameControls::UpdateButtons(ui::UiLayer& layer) {
  // Jump acts through the callbacks set in AddInGameControls, so its returned events are not
  // needed here.
  if (jumpButton) jumpButton->UpdateButton(layer, kJump, kJumpLook);
  if (place_.Update(layer, kPlace, kPlaceLook)) Call(player.PlaceCubes);
  if (remove_.Update(layer, kRemove, kRemoveLook)) Call(player.RemoveCubes);
  if (pause_.Update(layer, kPause, kPauseLook)) Call(onPause);
}

void InGameControls::DrawDebugLine(ui::UiLayer& layer) const {
  const World* world = World::activeWorld;
  // An empty debug text hides the statistics line as well, even with F3 switched on.
  if (!world || world->debugText.empty()) return;
  ui::PanelBackground(layer, kDebugLine);
  // A point placement aligns the text's left end on it, just inside the panel.
  const glm::vec2 textStart = kDebugLine.offset - glm::vec2(kDebugLine.size.x * 0.5f - 10, 0);
  ui::Text(layer, {kDebugLine.anchor, textStart, {0, 0}}, world->debugText, kDebugStyle);
  ui::PanelBackground(layer, kStatsLine);
  // This starts at 482 - (470 - 10) = 22 and the line above at 332 - (320 - 10) = 22, so both
  // texts share a left edge.
  const glm::vec2 statsStart = kStatsLine.offset - glm::vec2(kStatsLine.size.x * 0.5f - 10, 0);
  ui::Text(layer, {kStatsLine.anchor, statsStart, {0, 0}}, DebugStatsLine(stats_), kDebugStyle);
}

InGameControls& AddInGameControls(Scene& scene, PlayerHooks hooks, std::function<void()> onPause) {
  ContinuesButton& jump = scene.Add<ContinuesButton>();
  jump.SetName("Jump");
  jump.onPress = hooks.Jump;
  jump.clearJumpHeld = hooks.ClearJumpHeld;
  if (hooks.JumpbtnStillPressed) jump.whilePressed.push_back(hooks.JumpbtnStillPressed);
  InGameControls& controls = scene.Add<InGameControls>();
  // Moved only after the jump button has copied its three hooks; an earlier move could leave it
  // with empty ones.
  controls.player = std::move(hooks);
  controls.onPause = std::move(onPause);
  controls.jumpButton = &jump;
  return controls;
}

}  // namespace oak
