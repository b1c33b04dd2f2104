#pragma once
// The settings panel, over the menu or the pause panel: render distance (taken at the next
// start of a world), field of view, look speed, inverted vertical look, music and effects
// volume, fullscreen, vsync and the frame-rate counter. Every change is stored at once;
// `onChanged` lets the scene apply it live. The panel is this behaviour's active state.

#include <functional>

#include "core/player_settings.h"
#include "platform/core/behaviour.h"
#include "platform/ui/canvas.h"

namespace oak {

namespace ui { class UiLayer; }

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

  const PlayerSettings& values() const { return values_; }
  float lookSpeed() const { return lookSpeed_; }

  static ui::Placement TogglePlacement(int index);
  static ui::Placement BackPlacement();

  std::function<void(const PlayerSettings&, float lookSpeed)> onChanged;
  std::function<void()> onClosed;

 private:
  void Draw(ui::UiLayer& layer);
  bool DrawSlider(ui::UiLayer& layer, const char* label, int row, float* value, float min, float max,
                  const char* format);

  PlayerSettings values_;
  float lookSpeed_ = 5;
};

}  // namespace oak
