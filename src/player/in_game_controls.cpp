#include "player/in_game_controls.h"

#include "core/world.h"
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

void Call(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace

void InGameControls::Update() {
  Input& input = engine().input();
  if (input.GetKeyDown(Key::F3)) showDebugText = !showDebugText;
  ui::UiLayer* layer = engine().devices().ui;
  if (!layer || !layer->inFrame()) {
    if (player.SetJoysticks) player.SetJoysticks(glm::vec2(0), glm::vec2(0));
    return;
  }
  const glm::vec2 move = moveStick_.Update(*layer, ui::Anchor::BottomLeft, kMoveStick);
  const glm::vec2 look = lookStick_.Update(*layer, ui::Anchor::BottomRight, kLookStick);
  if (player.SetJoysticks) player.SetJoysticks(move, look);
  UpdateButtons(*layer);
  if (showDebugText) DrawDebugLine(*layer);
}

void InGameControls::UpdateButtons(ui::UiLayer& layer) {
  if (jumpButton) jumpButton->UpdateButton(layer, kJump, kJumpLook);
  if (place_.Update(layer, kPlace, kPlaceLook)) Call(player.PlaceCubes);
  if (remove_.Update(layer, kRemove, kRemoveLook)) Call(player.RemoveCubes);
  if (pause_.Update(layer, kPause, kPauseLook)) Call(onPause);
}

void InGameControls::DrawDebugLine(ui::UiLayer& layer) const {
  const World* world = World::activeWorld;
  if (!world || world->debugText.empty()) return;
  ui::PanelBackground(layer, kDebugLine);
  // A point placement aligns the text's left end on it, just inside the panel.
  const glm::vec2 textStart = kDebugLine.offset - glm::vec2(kDebugLine.size.x * 0.5f - 10, 0);
  ui::Text(layer, {kDebugLine.anchor, textStart, {0, 0}}, world->debugText, kDebugStyle);
}

InGameControls& AddInGameControls(Scene& scene, PlayerHooks hooks, std::function<void()> onPause) {
  ContinuesButton& jump = scene.Add<ContinuesButton>();
  jump.SetName("Jump");
  jump.onPress = hooks.Jump;
  jump.clearJumpHeld = hooks.ClearJumpHeld;
  if (hooks.JumpbtnStillPressed) jump.whilePressed.push_back(hooks.JumpbtnStillPressed);
  InGameControls& controls = scene.Add<InGameControls>();
  controls.player = std::move(hooks);
  controls.onPause = std::move(onPause);
  controls.jumpButton = &jump;
  return controls;
}

}  // namespace oak
