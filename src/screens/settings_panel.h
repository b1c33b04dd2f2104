#pragma once
// The settings panel, over the menu or the pause panel: render distance (taken at the next
// start of a world), field of view, look speed, inverted vertical look, music and effects
// volume, fullscreen, vsync and the frame-rate counter; on its Keys page the keys of play,
// each rebound by choosing it and pressing the new key (Escape gives up). Every change is stored at once;
// `onChanged` lets the scene apply it live. The panel is this behaviour's active state.

#include <functional>
#include <optional>
#include <string>

#include "core/key_bindings.h"
#include "core/player_settings.h"
#include "platform/core/behaviour.h"
#include "platform/ui/canvas.h"

namespace oak {

namespace ui {
class UiLayer;
}

class SettingsPanel : public Behaviour {
 public:
  static constexpr float kLookSpeedMin = 0.5f;
  static constexpr float kLookSpeedMax = 20;

  void OnEnable() override;
  void Update() override;

  // Stores the values and tells onChanged.
  void Apply(const PlayerSettings& values, float lookSpeed);
  // Hides the panel and tells onClosed.
  void Close();

  // Rebinding: the next key pressed (KeyPressed, or the keyboard in Update) goes to `action`.
  void StartRebind(KeyBindings::Action action);
  void KeyPressed(Key key);
  bool waitingForKey() const { return waiting_.has_value(); }
  const std::string& keyMessage() const { return keyMessage_; }
  const KeyBindings& keys() const { return keys_; }
  void ShowKeys(bool show) { showKeys_ = show; }

  const PlayerSettings& values() const { return values_; }
  float lookSpeed() const { return lookSpeed_; }

  static ui::Placement TogglePlacement(int index);
  static ui::Placement BackPlacement();
  static ui::Placement KeysPlacement();
  static ui::Placement KeyRowPlacement(int row);

  std::function<void(const PlayerSettings&, float lookSpeed)> onChanged;
  std::function<void()> onClosed;

 private:
  void Draw(ui::UiLayer& layer);
  void DrawKeys(ui::UiLayer& layer);
  void ReadKeyboard();
  bool DrawSlider(ui::UiLayer& layer, const char* label, int row, float* value, float min, float max,
                  const char* format);

  PlayerSettings values_;
  float lookSpeed_ = 5;
  KeyBindings keys_;
  std::optional<KeyBindings::Action> waiting_;
  std::string keyMessage_;
  bool showKeys_ = false;
};

}  // namespace oak
