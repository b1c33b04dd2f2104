/*
 * Draws the pause panel and its on-screen button, and carries three slider values between the
 * preference store, the panel's fields and the hooks. Showing the panel frees the cursor and holds
 * back the world's input; hiding it releases that input and stores the values. The store is read
 * once, by Start or by the first hiding, whichever comes first. Drawing needs an open UI frame,
 * but loading, storing and the change methods work without one.
 */
#include "screens/pause_menu.h"

#include <fmt/format.h>

#include "core/game_manager.h"
#include "core/ui.h"
#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "platform/ui/widgets.h"
#include "screens/screen_ui.h"

namespace oak {

namespace {

constexpr ui::Placement kPausePanel{ui::Anchor::Centre, {0, 0}, {720, 520}};

}  // namespace

// Offsets run from the centre with y growing upwards. The slider rows are 80 apart and 56 high,
// which leaves 24 between them.
ui::Placement PauseMenu::WalkSliderPlacement() { return {ui::Anchor::Centre, {60, 120}, {460, 56}}; }
ui::Placement PauseMenu::RunSliderPlacement() { return {ui::Anchor::Centre, {60, 40}, {460, 56}}; }
ui::Placement PauseMenu::CameraSliderPlacement() { return {ui::Anchor::Centre, {60, -40}, {460, 56}}; }
ui::Placement PauseMenu::ResumePlacement() { return {ui::Anchor::Centre, {-150, -170}, {260, 70}}; }
ui::Placement PauseMenu::LeavePlacement() { return {ui::Anchor::Centre, {150, -170}, {260, 70}}; }
// Fits between the last slider, which ends at -68, and the lower buttons, which begin at -135: 50
// high around -105 spans -80 to -130.
ui::Placement PauseMenu::SettingsPlacement() { return {ui::Anchor::Centre, {0, -105}, {260, 50}}; }

void PauseMenu::Start() { LoadSliders(); }

void PauseMenu::OnEnable() {
  if (Services* services = engine().devices().services) services->ShowNativeAd();
  // The sliders need the pointer: let the cursor go while the panel is up, and keep the
  // player's input from the world beneath.
  engine().input().SetCursorMode(CursorMode::Free);
  engine().input().SetCursorVisible(true);
  // Paired with OnDisable, which clears the flag; without a UI there is no flag to set.
  if (UI::instance) UI::instance->worldInputHeld = true;
}

void PauseMenu::OnDisable() {
  if (UI::instance) UI::instance->worldInputHeld = false;
  StoreSliders();
}

void PauseMenu::LoadSliders() {
  // Start and StoreSliders both call this, in either order. The flag lets the first call read the
  // store and keeps a later one from undoing slider changes made since.
  if (loaded_) return;
  loaded_ = true;
  const PreferenceStore& prefs = engine().prefs();
  WalkSlider = LoadPreference(prefs, kWalkingSpeedRange);
  RunSlider = LoadPreference(prefs, kRunningSpeedRange);
  CameraSlider = LoadPreference(prefs, kCameraSpeedRange);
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
  // With a hook, acting on the change at once is the hook's job. The field is set either way, so
  // the store at hiding writes the new value too.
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
// Changes the disk would not take stop the leaving: the game manager asks the player.
void PauseMenu::ReloadTheScene() {
  // With no game manager there is nobody to ask and the scene changes at once. A refusal returns
  // before the load, so the player stays in the world.
  if (GameManager::instance && !GameManager::instance->ReadyToLeave(GameManager::Leave::Menu)) return;
  // Counted from this scene's own index: the game at 3 leads to the menu at 2.
  engine().LoadScene(scene().buildIndex() - 1);
}

void PauseMenu::Update() {
  ui::UiLayer* layer = screens::FrameUi(*this);
  if (!layer) return;
  if (ui::BeginPanel(*layer, "##pause", kPausePanel)) {
    ui::Text(*layer, {ui::Anchor::Centre, {0, 205}, {0, 0}}, "Paused", {.size = screens::kHeadingSize});
    DrawSlider(*layer, "Walking", WalkSliderPlacement(), &WalkSlider, kWalkRange, &PauseMenu::ChangeWalk,
               SpeedText(WalkSlider, false));
    DrawSlider(*layer, "Running", RunSliderPlacement(), &RunSlider, kRunRange, &PauseMenu::ChangeRun,
               SpeedText(RunSlider, true));
    DrawSlider(*layer, "Look speed", CameraSliderPlacement(), &CameraSlider, kCameraRange, &PauseMenu::ChangeCamera);
    // Hiding is all that resuming takes, since OnDisable releases the world's input and stores the
    // sliders.
    if (ui::Button(*layer, "Resume##pause-resume", ResumePlacement(), screens::kButtonTextSize)) SetActive(false);
    if (ui::Button(*layer, "Leave world##pause-leave", LeavePlacement(), screens::kButtonTextSize)) ReloadTheScene();
    if (onOpenSettings && ui::Button(*layer, "Settings##pause-settings", SettingsPlacement(), screens::kBodyTextSize))
      onOpenSettings();
  }
  // Outside the if: the panel is ended even when BeginPanel returned false.
  ui::EndPanel();
}

std::string PauseMenu::SpeedText(float force, bool running) const {
  return speedOfForce ? fmt::format("{:.1f} blocks/s", speedOfForce(force, running)) : std::string();
}

void PauseMenu::DrawSlider(ui::UiLayer& layer, const char* label, const ui::Placement& placement, float* value,
                           const SliderRange& range, void (PauseMenu::*change)(float), const std::string& speed) {
  // The speed goes under the label, off the track the knob travels along.
  const glm::vec2 labelEnd = placement.offset - glm::vec2(placement.size.x / 2 + 20, 0);
  // The walking track is 460 wide around x 60, so it begins at -170 and its label ends at -190.
  // With a speed to show, the label rises from y 120 to 131 and the speed sits at 106; without one
  // the label stays level with the track.
  const glm::vec2 lift(0, speed.empty() ? 0.0f : 11.0f);
  ui::Text(layer, {placement.anchor, labelEnd + lift, {0, 0}}, label,
           {.size = screens::kBodyTextSize, .align = ui::Align::Right});
  if (!speed.empty()) {
    ui::Text(layer, {placement.anchor, labelEnd - glm::vec2(0, 14), {0, 0}}, speed,
             {.size = 16, .colour = {1, 1, 1, 0.75f}, .align = ui::Align::Right});
  }
  // The slider edits a copy, so the field changes only through the change method, which also
  // reaches the hook or the store.
  float edited = *value;
  const std::string id = std::string("##pause-") + label;
  if (ui::Slider(layer, id.c_str(), placement, &edited, range.min, range.max, range.format, screens::kBodyTextSize))
    (this->*change)(edited);
}

ui::Placement PauseButton::ButtonPlacement() { return {ui::Anchor::TopRight, {-60, -60}, {80, 80}}; }

// The menu is held by reference, so it must live as long as the button.
void PauseButton::Toggle() { menu_.SetActive(!menu_.isActive()); }

void PauseButton::Update() {
  // Behind the loading screen there is nothing to pause yet.
  if (GameManager::instance && GameManager::instance->isInStartup) return;
  ui::UiLayer* layer = screens::FrameUi(*this);
  if (layer && button_.Update(*layer, ButtonPlacement(), {.icon = ui::Icon::Pause, .round = true})) Toggle();
}

}  // namespace oak
