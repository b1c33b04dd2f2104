/*
 * Shows the player's settings on two pages, one of sliders and toggles and one of key bindings,
 * and stores changes as they are made. Each showing rereads the preferences into the panel's own
 * copies. The widgets edit further copies, which Apply takes over, stores and passes to onChanged.
 * Rebinding spans frames: choosing a row sets the waiting action, and a later Update hands the
 * first key it finds to KeyPressed.
 */
#include "screens/settings_panel.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/ui/widgets.h"
#include "screens/screen_ui.h"

namespace oak {

namespace {

constexpr ui::Placement kSettingsPanel{ui::Anchor::Centre, {0, 0}, {900, 640}};
// The same key as PauseMenu::kCameraKey: both panels work on one stored value, so the two strings
// must stay equal.
constexpr std::string_view kLookSpeedKey = "CameraSpeed";
constexpr float kFirstRowY = 200;
constexpr float kRowStep = 62;

// Row 0 is at y 200 and row 4 at 200 - 4 * 62 = -48, its lower edge at -72, clear of the toggles,
// which begin at -126.
ui::Placement SliderPlacement(int row) {
  return {ui::Anchor::Centre, {90, kFirstRowY - kRowStep * float(row)}, {420, 48}};
}

}  // namespace

// Even indices go to the left column and odd ones to the right, two to a line: index 3 lands at
// (210, -210).
ui::Placement SettingsPanel::TogglePlacement(int index) {
  return {ui::Anchor::Centre, {-210 + 420.0f * float(index % 2), -150 - 60.0f * float(index / 2)}, {400, 48}};
}
ui::Placement SettingsPanel::BackPlacement() { return {ui::Anchor::Centre, {130, -275}, {240, 56}}; }
ui::Placement SettingsPanel::KeysPlacement() { return {ui::Anchor::Centre, {-130, -275}, {240, 56}}; }
ui::Placement SettingsPanel::KeyRowPlacement(int row) {
  return {ui::Anchor::Centre, {-210 + 420.0f * float(row % 2), 170 - 66.0f * float(row / 2)}, {400, 50}};
}

void SettingsPanel::OnEnable() {
  // Read at every showing, as the store may have changed meanwhile; the pause panel, for one,
  // writes the look speed.
  values_ = PlayerSettings::Read(engine().prefs());
  keys_ = KeyBindings::Read(engine().prefs());
  // Drops a rebind left waiting at the last hiding, so that the next key pressed is not taken for
  // it. The page is not reset: the panel reopens on the one last chosen.
  waiting_.reset();
  keyMessage_.clear();
  lookSpeed_ = engine().prefs().HasKey(kLookSpeedKey) ? engine().prefs().GetFloat(kLookSpeedKey) : 5.0f;
  engine().input().SetCursorMode(CursorMode::Free);
  engine().input().SetCursorVisible(true);
}

void SettingsPanel::Apply(const PlayerSettings& values, float lookSpeed) {
  values_ = values;
  lookSpeed_ = lookSpeed;
  // Stored before the callback, so a listener that reads the preferences finds the new values.
  values_.Store(engine().prefs());
  engine().prefs().SetFloat(kLookSpeedKey, lookSpeed_);
  if (onChanged) onChanged(values_, lookSpeed_);
}

void SettingsPanel::Close() {
  // Hidden first, because onClosed may show another panel, as it does in the game scene.
  SetActive(false);
  if (onClosed) onClosed();
}

void SettingsPanel::Update() {
  // Comes before the drawing, so a row chosen below starts listening at the next Update. It also
  // works when there is no layer to draw on.
  if (waiting_) ReadKeyboard();
  ui::UiLayer* layer = screens::FrameUi(*this);
  if (!layer) return;
  showKeys_ ? DrawKeys(*layer) : Draw(*layer);
}

void SettingsPanel::StartRebind(KeyBindings::Action action) {
  // Choosing another row during a wait moves the wait to that row.
  waiting_ = action;
  keyMessage_ = "Press the new key for " + std::string(KeyBindings::EntryOf(action).label) + " (Escape: keep it)";
}

void SettingsPanel::KeyPressed(Key key) {
  if (!waiting_) return;
  const KeyBindings::Action action = *waiting_;
  // Cleared before the key is looked at, so any key ends the wait, Escape included.
  waiting_.reset();
  if (key == Key::Escape) {
    keyMessage_.clear();
    return;
  }
  // Whatever text Rebind returns becomes the message line; the bindings are stored and onChanged
  // is called in either case.
  keyMessage_ = keys_.Rebind(action, key);
  keys_.Store(engine().prefs());
  if (onChanged) onChanged(values_, lookSpeed_);
}

void SettingsPanel::ReadKeyboard() {
  const Input& input = engine().input();
  // Value 0 is skipped. If several keys go down in one frame the lowest-numbered one wins, and the
  // loop stops there.
  for (int k = 1; k < int(Key::Count); ++k) {
    if (input.GetKeyDown(Key(k))) {
      KeyPressed(Key(k));
      return;
    }
  }
}

void SettingsPanel::DrawKeys(ui::UiLayer& layer) {
  if (ui::BeginPanel(layer, "##settings-keys", kSettingsPanel)) {
    ui::Text(layer, {ui::Anchor::Centre, {0, 270}, {0, 0}}, "Keys", {.size = screens::kHeadingSize});
    for (int row = 0; row < int(KeyBindings::Action::Count); ++row) {
      const auto action = KeyBindings::Action(row);
      const bool waiting = waiting_ == action;
      // The row number keeps the labels distinct even where two rows show the same text.
      const std::string label = std::string(KeyBindings::EntryOf(action).label) + ": " +
                                std::string(waiting ? "..." : KeyBindings::KeyName(keys_.Get(action))) +
                                "##settings-key-" + std::to_string(row);
      if (ui::Button(layer, label.c_str(), KeyRowPlacement(row), screens::kBodyTextSize)) StartRebind(action);
    }
    ui::Text(layer, {ui::Anchor::Centre, {0, -110}, {0, 0}},
             "Arrow keys walk too; Escape, F1 to F11 and 1 to 9 keep their jobs", {.size = 18});
    if (!keyMessage_.empty()) {
      ui::Text(layer, {ui::Anchor::Centre, {0, -170}, {0, 0}}, keyMessage_, {.size = 20, .colour = screens::kWarning});
    }
    if (ui::Button(layer, "Settings##settings-keys-back", KeysPlacement(), screens::kButtonTextSize)) showKeys_ = false;
    if (ui::Button(layer, "Back##settings-back", BackPlacement(), screens::kButtonTextSize)) Close();
  }
  ui::EndPanel();
}

bool SettingsPanel::DrawSlider(ui::UiLayer& layer, const char* label, int row, float* value, float min, float max,
                               const char* format) {
  const ui::Placement at = SliderPlacement(row);
  ui::Text(layer, {at.anchor, at.offset - glm::vec2(at.size.x / 2 + 20, 0), {0, 0}}, label,
           {.size = screens::kBodyTextSize, .align = ui::Align::Right});
  const std::string id = std::string("##settings-") + label;
  return ui::Slider(layer, id.c_str(), at, value, min, max, format, screens::kBodyTextSize);
}

void SettingsPanel::Draw(ui::UiLayer& layer) {
  if (ui::BeginPanel(layer, "##settings", kSettingsPanel)) {
    ui::Text(layer, {ui::Anchor::Centre, {0, 270}, {0, 0}}, "Settings", {.size = screens::kHeadingSize});
    // Edits go to copies, so values_ and lookSpeed_ change only in Apply.
    PlayerSettings v = values_;
    float look = lookSpeed_;
    float distance = float(v.renderDistance);
    // Held as fractions, shown as percent: 0.8 appears as 80. Each is converted back only when its
    // own slider moves, so other edits leave the fraction untouched.
    float music = v.musicVolume * 100, effects = v.effectsVolume * 100;
    bool changed = false;
    if (DrawSlider(layer, "Render distance", 0, &distance, 4, 32, "%.0f chunks")) {
      // The cast cuts off decimals, so adding a half rounds to the nearest chunk: 11.6 becomes 12,
      // not 11.
      v.renderDistance = int32_t(distance + 0.5f);
      changed = true;
    }
    // Unlike ||, |= always runs its right side, so the slider is still drawn after an earlier
    // change.
    changed |= DrawSlider(layer, "Field of view", 1, &v.fieldOfView, 40, 110, "%.0f degrees");
    changed |= DrawSlider(layer, "Look speed", 2, &look, kLookSpeedMin, kLookSpeedMax, "%.1f");
    if (DrawSlider(layer, "Music", 3, &music, 0, 100, "%.0f %%")) {
      v.musicVolume = music / 100;
      changed = true;
    }
    if (DrawSlider(layer, "Effects", 4, &effects, 0, 100, "%.0f %%")) {
      v.effectsVolume = effects / 100;
      changed = true;
    }
    const struct {
      const char* label;
      bool* value;
    } toggles[] = {{"Invert vertical look", &v.invertLook},
                   {"Fullscreen (F11)", &v.fullscreen},
                   {"Vsync", &v.vsync},
                   {"Show frame rate", &v.showFrameRate}};
    // The 4 must match the entries of `toggles`, which point into the copy `v`.
    for (int i = 0; i < 4; ++i) {
      const std::string label = std::string(toggles[i].label) + (*toggles[i].value ? ": on" : ": off") +
                                "##settings-toggle-" + std::to_string(i);
      if (ui::Button(layer, label.c_str(), TogglePlacement(i), screens::kBodyTextSize)) {
        *toggles[i].value = !*toggles[i].value;
        changed = true;
      }
    }
    // One call after all the widgets, so a frame stores and notifies at most once here, and does
    // so before Back can close the panel.
    if (changed) Apply(v, look);
    if (ui::Button(layer, "Keys##settings-keys", KeysPlacement(), screens::kButtonTextSize)) showKeys_ = true;
    if (ui::Button(layer, "Back##settings-back", BackPlacement(), screens::kButtonTextSize)) Close();
  }
  ui::EndPanel();
}

}  // namespace oak
