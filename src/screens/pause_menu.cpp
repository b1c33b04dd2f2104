#include "screens/pause_menu.h"

#include "core/game_manager.h"
#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "platform/ui/widgets.h"
#include "screens/screen_ui.h"

namespace oak {

namespace {

constexpr ui::Placement kPanel{ui::Anchor::Centre, {0, 0}, {720, 520}};

}  // namespace

ui::Placement PauseMenu::WalkSliderPlacement() { return {ui::Anchor::Centre, {60, 120}, {460, 56}}; }
ui::Placement PauseMenu::RunSliderPlacement() { return {ui::Anchor::Centre, {60, 40}, {460, 56}}; }
ui::Placement PauseMenu::CameraSliderPlacement() { return {ui::Anchor::Centre, {60, -40}, {460, 56}}; }
ui::Placement PauseMenu::ResumePlacement() { return {ui::Anchor::Centre, {-150, -170}, {260, 70}}; }
ui::Placement PauseMenu::LeavePlacement() { return {ui::Anchor::Centre, {150, -170}, {260, 70}}; }
ui::Placement PauseMenu::SettingsPlacement() { return {ui::Anchor::Centre, {0, -105}, {260, 50}}; }

void PauseMenu::Start() { LoadSliders(); }

void PauseMenu::OnEnable() {
  if (Services* services = engine().devices().services) services->ShowNativeAd();
  // The sliders need the pointer: let the cursor go while the panel is up.
  engine().input().SetCursorMode(CursorMode::Free);
  engine().input().SetCursorVisible(true);
}

void PauseMenu::OnDisable() { StoreSliders(); }

void PauseMenu::LoadSliders() {
  if (loaded_) return;
  loaded_ = true;
  const PreferenceStore& prefs = engine().prefs();
  WalkSlider = prefs.GetFloat(kWalkKey);
  RunSlider = prefs.GetFloat(kRunKey);
  CameraSlider = prefs.GetFloat(kCameraKey);
}

void PauseMenu::StoreSliders() {
  // Hidden before its first update: the sliders still hold nothing worth storing.
  LoadSliders();
  PreferenceStore& prefs = engine().prefs();
  prefs.SetFloat(kWalkKey, WalkSlider);
  prefs.SetFloat(kRunKey, RunSlider);
  prefs.SetFloat(kCameraKey, CameraSlider);
}

void PauseMenu::ChangeWalk(float value) {
  WalkSlider = value;
  onWalkSpeedChanged ? onWalkSpeedChanged(value) : engine().prefs().SetFloat(kWalkKey, value);
}

void PauseMenu::ChangeRun(float value) {
  RunSlider = value;
  onRunSpeedChanged ? onRunSpeedChanged(value) : engine().prefs().SetFloat(kRunKey, value);
}

void PauseMenu::ChangeCamera(float value) {
  CameraSlider = value;
  onCameraSpeedChanged ? onCameraSpeedChanged(value) : engine().prefs().SetFloat(kCameraKey, value);
}

// Leaving ends the game scene, whose game manager saves the changed chunks on its way out.
void PauseMenu::ReloadTheScene() { engine().LoadScene(scene().buildIndex() - 1); }

void PauseMenu::Update() {
  ui::UiLayer* layer = screens::FrameUi(*this);
  if (!layer) return;
  if (ui::BeginPanel(*layer, "##pause", kPanel)) {
    ui::Text(*layer, {ui::Anchor::Centre, {0, 205}, {0, 0}}, "Paused", {.size = screens::kHeadingSize});
    DrawSlider(*layer, "Walking", WalkSliderPlacement(), &WalkSlider, kWalkRange, &PauseMenu::ChangeWalk);
    DrawSlider(*layer, "Running", RunSliderPlacement(), &RunSlider, kRunRange, &PauseMenu::ChangeRun);
    DrawSlider(*layer, "Look speed", CameraSliderPlacement(), &CameraSlider, kCameraRange, &PauseMenu::ChangeCamera);
    if (ui::Button(*layer, "Resume##pause-resume", ResumePlacement(), screens::kButtonTextSize)) SetActive(false);
    if (ui::Button(*layer, "Leave world##pause-leave", LeavePlacement(), screens::kButtonTextSize)) ReloadTheScene();
    if (onOpenSettings && ui::Button(*layer, "Settings##pause-settings", SettingsPlacement(), screens::kBodyTextSize))
      onOpenSettings();
  }
  ui::EndPanel();
}

void PauseMenu::DrawSlider(ui::UiLayer& layer, const char* label, const ui::Placement& placement, float* value,
                           const SliderRange& range, void (PauseMenu::*change)(float)) {
  const ui::Placement labelAt{placement.anchor, placement.offset - glm::vec2(placement.size.x / 2 + 20, 0), {0, 0}};
  ui::Text(layer, labelAt, label, {.size = screens::kBodyTextSize, .align = ui::Align::Right});
  float edited = *value;
  const std::string id = std::string("##pause-") + label;
  if (ui::Slider(layer, id.c_str(), placement, &edited, range.min, range.max, range.format, screens::kBodyTextSize))
    (this->*change)(edited);
}

ui::Placement PauseButton::ButtonPlacement() { return {ui::Anchor::TopRight, {-60, -60}, {80, 80}}; }

void PauseButton::Toggle() { menu_.SetActive(!menu_.isActive()); }

void PauseButton::Update() {
  // Behind the loading screen there is nothing to pause yet.
  if (GameManager::instance && GameManager::instance->isInStartup) return;
  ui::UiLayer* layer = screens::FrameUi(*this);
  if (layer && button_.Update(*layer, ButtonPlacement(), {.icon = ui::Icon::Pause, .round = true})) Toggle();
}

}  // namespace oak
