#pragma once
// The pause panel of the game scene: the walking, running and look speed sliders and the
// button that leaves to the scene before this one (the menu). The panel is this behaviour's
// active state: PauseButton (or anything else) shows and hides it. The world keeps running
// beneath it.
//
// The sliders are loaded from the preference store the first time the panel shows, a native
// advert is requested at every showing, and the values are stored at every hiding. Every
// slider change goes to its hook at once (the player's ChangeWalkSpeed, ChangeRunSpeed,
// ChangeCameraSpeed, wired by the scene); without a hook the panel stores the value itself.

#include <functional>
#include <string>
#include <string_view>

#include "core/preference_ranges.h"
#include "platform/core/behaviour.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

namespace oak {

namespace ui {
class UiLayer;
}

class PauseMenu : public Behaviour {
 public:
  struct SliderRange {
    float min;
    float max;
    const char* format;
  };
  static constexpr std::string_view kWalkKey = "WalkingSpeed";
  static constexpr std::string_view kRunKey = "RunningSpeed";
  static constexpr std::string_view kCameraKey = "CameraSpeed";
  // Forces and look speed a player can feel the difference across, default included.
  static constexpr SliderRange kWalkRange{kWalkingSpeedRange.min, kWalkingSpeedRange.max, "%.0f"};
  static constexpr SliderRange kRunRange{kRunningSpeedRange.min, kRunningSpeedRange.max, "%.0f"};
  static constexpr SliderRange kCameraRange{kCameraSpeedRange.min, kCameraSpeedRange.max, "%.1f"};

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Saves the world's changed chunks, then loads the scene just before this one in the
  // build order.
  void ReloadTheScene();

  // Slider changes as the player makes them, before storing (the panel or the hook stores).
  void ChangeWalk(float value);
  void ChangeRun(float value);
  void ChangeCamera(float value);

  static ui::Placement WalkSliderPlacement();
  static ui::Placement RunSliderPlacement();
  static ui::Placement CameraSliderPlacement();
  static ui::Placement ResumePlacement();
  static ui::Placement LeavePlacement();

  float WalkSlider = 0;
  float RunSlider = 0;
  float CameraSlider = 0;
  std::function<void(float)> onWalkSpeedChanged;
  std::function<void(float)> onRunSpeedChanged;
  std::function<void(float)> onCameraSpeedChanged;
  // The ground speed in blocks per second a walking (false) or running (true) force gives,
  // shown beside the force; without it only the force shows.
  std::function<float(float force, bool running)> speedOfForce;
  // The Settings button; without it the button is not shown.
  std::function<void()> onOpenSettings;
  static ui::Placement SettingsPlacement();

 private:
  void LoadSliders();
  void StoreSliders();
  // `speed`, when not empty, goes under the label in smaller type.
  void DrawSlider(ui::UiLayer& layer, const char* label, const ui::Placement& placement, float* value,
                  const SliderRange& range, void (PauseMenu::*change)(float), const std::string& speed = {});
  // "4.4 blocks/s", the speed a force gives; empty when no one told the panel.
  std::string SpeedText(float force, bool running) const;

  bool loaded_ = false;
};

// The on-screen pause button (top right): shows the pause panel when hidden and hides it when
// shown. With a mouse, Escape (the player's) frees the cursor to reach it. It is one of the
// in-game controls, so F1 hides it with them.
class PauseButton : public Behaviour {
 public:
  explicit PauseButton(PauseMenu& menu) : menu_(menu) {}

  void Update() override;
  void Toggle();

  static ui::Placement ButtonPlacement();

 private:
  PauseMenu& menu_;
  ui::TapButton button_;
};

}  // namespace oak
