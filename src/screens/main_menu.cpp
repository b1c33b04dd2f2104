/*
 * Draws the menu afresh each frame and acts on clicks while drawing, so a press changes the state
 * that later parts of the same frame show. Text from the name and seed fields goes through
 * SetWorldName and SetSeedText into Validate, whose verdict stays in worldMessage_; StartGame puts
 * the result into the shared choice_ record before it loads the game scene. The list works on
 * worlds_, a snapshot of the disk, and on selected_, a name rather than an index, so the selection
 * survives a new reading. ReloadScene uses the same record to hand unfinished text to the next
 * Start.
 */
#include "screens/main_menu.h"

#include <algorithm>
#include <ctime>
#include <string>

#include <fmt/format.h>

#include "audio/audio_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/ui/widgets.h"
#include "save/save_data_manager.h"
#include "screens/screen_ui.h"
#include "screens/settings_panel.h"
#include "screens/world_choice.h"

namespace oak {

namespace {

constexpr float kFieldWidth = 520;
constexpr float kPageTextSize = 22;
constexpr float kListX = -455;  // the list's column, left of the name fields
constexpr float kSideX = 455;   // the chosen world's column, right of them
// The panels behind the columns are 30 wider than this: the left one reaches from -630 to -280,
// which leaves 20 units before the fields begin at -260.
constexpr float kColumnWidth = 320;

// The time is shown in the player's local zone, to the minute. An unreadable seed becomes "?", so
// such a world still gets its line.
std::string DescribeWorld(const WorldEntry& world) {
  const std::time_t seconds = std::time_t(world.lastPlayedMs / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
  const std::string seed = world.seed ? std::to_string(*world.seed) : std::string("?");
  return fmt::format("seed {}  {}  {}", seed, when, FormatSize(world.sizeBytes));
}

// A dark shade, densest in the middle and fading out over its last 40 units, so the text
// stays readable over the landscape without a hard frame around it.
void SoftShade(ui::UiLayer& layer, ui::Placement placement) {
  constexpr int kLayers = 8;
  constexpr float kStep = 5;
  // Each pass is 5 units smaller on every side, so the rim gets one layer and the middle all
  // eight. With ordinary alpha blending that makes the middle 1 - 0.915^8, about 0.51 opaque.
  for (int i = 0; i < kLayers; ++i) {
    ui::PanelBackground(layer, placement, {0.02f, 0.03f, 0.05f, 0.085f});
    placement.size -= glm::vec2(2 * kStep);
  }
}

}  // namespace

ui::Placement MainMenu::StartPlacement() { return {ui::Anchor::Centre, {0, -85}, {420, 84}}; }
ui::Placement MainMenu::ReloadPlacement() { return {ui::Anchor::TopRight, {-100, -50}, {160, 56}}; }
ui::Placement MainMenu::SettingsPlacement() { return {ui::Anchor::TopLeft, {290, -50}, {180, 56}}; }
ui::Placement MainMenu::QuitPlacement() { return {ui::Anchor::TopLeft, {100, -50}, {160, 56}}; }
// row is a slot on the screen, not an index into worlds_. Slot 0 sits at y 80 and slot 4 at -152;
// the step of 58 leaves room for the description below each 32-high button.
ui::Placement MainMenu::WorldRowPlacement(int row) {
  return {ui::Anchor::Centre, {kListX, 80 - 58.0f * float(row)}, {kColumnWidth, 32}};
}
ui::Placement MainMenu::RenamePlacement() { return {ui::Anchor::Centre, {kSideX, -5}, {kColumnWidth, 46}}; }
ui::Placement MainMenu::DeletePlacement() { return {ui::Anchor::Centre, {kSideX, -65}, {kColumnWidth, 46}}; }
ui::Placement MainMenu::ConfirmPlacement() { return {ui::Anchor::Centre, {kSideX - 82, -150}, {156, 42}}; }
ui::Placement MainMenu::CancelPlacement() { return {ui::Anchor::Centre, {kSideX + 82, -150}, {156, 42}}; }

void MainMenu::Start() {
  audioManager = AudioManager::instance;
  if (Services* services = engine().devices().services) services->ShowNativeAd();
  if (choice_ && choice_->typed) {
    // A reload of the menu keeps what was typed, good or not, so the player can go on.
    choice_->typed = false;
    seedText_ = std::move(choice_->typedSeed);
    SetWorldName(std::move(choice_->typedName));
    return;
  }
  // The proposal comes from the shared record if it names a world, else from the last world
  // played, else it is "World". The last-played record gives a name only, so the seed stays 0
  // then.
  WorldInfo proposed{"World", 0};
  if (choice_ && !choice_->world.name.empty()) {
    proposed = choice_->world;
  } else if (auto last = ReadLastWorld(engine().dataDir())) {
    proposed.name = std::move(*last);
  }
  // A seed of 0 leaves the field empty. The seed is set before the name because SetWorldName
  // validates both fields and would otherwise judge the old seed.
  seedText_ = proposed.seed != 0 ? std::to_string(proposed.seed) : std::string();
  SetWorldName(proposed.name);
  RefreshWorlds();
}

void MainMenu::RefreshWorlds() {
  worlds_ = ListWorlds(engine().dataDir());
  const bool listed =
      std::any_of(worlds_.begin(), worlds_.end(), [&](const WorldEntry& w) { return w.name == selected_; });
  if (!listed) selected_.clear();
  // Keeps the window inside the list after it shrinks: with 7 worlds and 5 rows firstRow_ may be
  // at most 2, with 6 at most 1. The inner max stops the upper bound from going below 0 for short
  // lists, which std::clamp does not allow.
  firstRow_ = std::clamp(firstRow_, 0, std::max(0, int(worlds_.size()) - kVisibleRows));
}

bool MainMenu::SelectWorld(const std::string& name) {
  const auto it = std::find_if(worlds_.begin(), worlds_.end(), [&](const WorldEntry& w) { return w.name == name; });
  if (it == worlds_.end()) return false;
  selected_ = name;
  renameText_ = name;
  deleteStep_ = 0;
  listMessage_.clear();
  seedText_ = it->seed ? std::to_string(*it->seed) : std::string();
  SetWorldName(name);
  return true;
}

bool MainMenu::RenameSelected(const std::string& newName) {
  if (selected_.empty()) return false;
  try {
    RenameWorld(engine().dataDir(), selected_, newName);
  } catch (const std::exception& e) {
    listMessage_ = e.what();
    Log::Warningf("The world was not renamed: {}", listMessage_);
    return false;
  }
  // The menu proposes the last world played: keep proposing it under its new name.
  if (ReadLastWorld(engine().dataDir()) == selected_) WriteLastWorld(engine().dataDir(), newName);
  // The old name is no longer listed, so RefreshWorlds clears selected_; anything that needs the
  // old name must come before this. SelectWorld then picks the world under its new name and also
  // clears listMessage_, so "Renamed" is set last.
  RefreshWorlds();
  SelectWorld(newName);
  listMessage_ = "Renamed";
  return true;
}

// Both the Delete button and Yes come here. deleteStep_ goes 0, 1, 2 while the questions are
// asked, and the next call resets it to 0 and moves the folder. The reset comes before the
// attempt, so after a failure the questions start over.
void MainMenu::DeleteSelected() {
  if (selected_.empty()) return;
  if (deleteStep_ < 2) {
    ++deleteStep_;
    return;
  }
  deleteStep_ = 0;
  try {
    TrashWorld(engine().dataDir(), selected_);
    listMessage_ = fmt::format("\"{}\" was moved to the trash folder", selected_);
    // If the name field still holds the world just moved away, it goes back to the default name,
    // so Play does not keep pointing at it.
    if (worldName_ == selected_) SetWorldName("World");
  } catch (const std::exception& e) {
    listMessage_ = e.what();
    Log::Warningf("The world was not deleted: {}", listMessage_);
  }
  // Runs after a failure too, so the list matches the disk either way. It may clear selected_,
  // which is why the message and the name check above come first.
  RefreshWorlds();
}

void MainMenu::Quit() { engine().Quit(); }

void MainMenu::Update() {
  CheckNetwork();
  KeepMusicGoing();
  // The settings panel only stops the drawing; the network check and the music go on behind it.
  const bool covered = settingsPanel && settingsPanel->isActive();
  if (ui::UiLayer* layer = screens::FrameUi(*this); layer && !covered) Draw(*layer);
}

void MainMenu::CheckNetwork() {
  Services* services = engine().devices().services;
  const bool offline = services && !services->IsNetworkReachable();
  // The window says it every frame; the log only when the state changes.
  if (offline && !NoInternetWindow) Log::Warning(kOfflineLine);
  // Until this line NoInternetWindow holds the previous frame's state, which the check above
  // compares with. Without a services device the menu counts as online.
  NoInternetWindow = offline;
}

void MainMenu::KeepMusicGoing() {
  if (!audioManager) return;
  // Asked every frame, so the menu clips are started again once the music has stopped.
  if (!audioManager->IsPlayingMusic()) audioManager->PlayNewPlaylist(audioManager->music.menu.clips);
  audioManager->DecodeRestSoon();
}

void MainMenu::SetWorldName(std::string name) {
  worldName_ = std::move(name);
  Validate();
}

void MainMenu::SetSeedText(std::string text) {
  seedText_ = std::move(text);
  Validate();
}

// An empty worldMessage_ means both fields are good. The name is checked first, so a seed error
// shows only once the name is accepted.
bool MainMenu::Validate() {
  worldMessage_ = CheckNewWorldName(worldName_);
  if (worldMessage_.empty() && !ParseSeed(seedText_)) worldMessage_ = kBadSeed;
  return worldMessage_.empty();
}

void MainMenu::StartGame() {
  if (!Validate()) {
    Log::Warningf("The world cannot start: {}", worldMessage_);
    return;
  }
  // Validate has just parsed this same text, so ParseSeed holds a value here and can be
  // dereferenced.
  if (choice_) choice_->world = WorldInfo{worldName_, *ParseSeed(seedText_)};
  WriteLastWorld(engine().dataDir(), worldName_);
  engine().LoadScene("Game");
}

// The typed flag tells the next Start to take these texts as they are, even invalid ones; Start
// clears it, so they are used once. Without a shared record nothing is carried over.
void MainMenu::ReloadScene() {
  if (choice_) {
    choice_->typed = true;
    choice_->typedName = worldName_;
    choice_->typedSeed = seedText_;
  }
  engine().LoadScene("Menu");
}

void MainMenu::Policy() {
  if (Services* services = engine().devices().services) services->OpenPrivacyPolicy();
}

void MainMenu::Connect() {
  if (Services* services = engine().devices().services) services->OpenCustomerService();
}

void MainMenu::MoreWonderful() {
  if (Services* services = engine().devices().services) services->OpenMoreGames();
}

void MainMenu::Draw(ui::UiLayer& layer) {
  SoftShade(layer, {ui::Anchor::Centre, {0, 72}, {640, 490}});
  SoftShade(layer, {ui::Anchor::Bottom, {0, 70}, {1000, 110}});
  ui::Text(layer, {ui::Anchor::Centre, {3, 227}, {0, 0}}, "Oakstone",
           {.size = screens::kTitleSize, .colour = {0, 0, 0, 0.6f}});
  ui::Text(layer, {ui::Anchor::Centre, {0, 230}, {0, 0}}, "Oakstone", {.size = screens::kTitleSize});
  DrawWorldFields(layer);
  if (ui::Button(layer, "Play##menu-start", StartPlacement(), 34)) StartGame();
  DrawPageButtons(layer);
  if (ui::Button(layer, "Reload##menu-reload", ReloadPlacement(), kPageTextSize)) ReloadScene();
  if (ui::Button(layer, "Quit##menu-quit", QuitPlacement(), kPageTextSize)) Quit();
  if (settingsPanel && ui::Button(layer, "Settings##menu-settings", SettingsPlacement(), kPageTextSize))
    settingsPanel->SetActive(true);
  DrawWorldList(layer);
  DrawSelectedWorld(layer);
  if (NoInternetWindow) DrawNoInternetWindow(layer);
}

void MainMenu::DrawWorldFields(ui::UiLayer& layer) {
  ui::Text(layer, {ui::Anchor::Centre, {-kFieldWidth / 2, 138}, {0, 0}}, "World",
           {.size = 20, .align = ui::Align::Left});
  // The field edits a copy, and a change reaches worldName_ only through the setter, so no edit
  // skips Validate.
  std::string name = worldName_;
  if (ui::TextField(layer, "##menu-world", {ui::Anchor::Centre, {0, 105}, {kFieldWidth, 52}}, &name, "World name", 24))
    SetWorldName(std::move(name));
  std::string seed = seedText_;
  if (ui::TextField(layer, "##menu-seed", {ui::Anchor::Centre, {0, 42}, {kFieldWidth, 52}}, &seed,
                    "Seed (optional, new worlds only)", 24))
    SetSeedText(std::move(seed));
  if (!worldMessage_.empty()) {
    ui::Text(layer, {ui::Anchor::Centre, {0, 0}, {0, 0}}, worldMessage_, {.size = 20, .colour = screens::kWarning});
  }
}

void MainMenu::DrawPageButtons(ui::UiLayer& layer) {
  // Buttons 280 wide at -310, 0 and 310 leave 30 between them and span 900, inside the 1000-wide
  // shade Draw puts behind them.
  const glm::vec2 size{280, 60};
  if (ui::Button(layer, "Privacy policy##menu-policy", {ui::Anchor::Bottom, {-310, 70}, size}, kPageTextSize)) Policy();
  if (ui::Button(layer, "Support##menu-support", {ui::Anchor::Bottom, {0, 70}, size}, kPageTextSize)) Connect();
  if (ui::Button(layer, "More games##menu-more", {ui::Anchor::Bottom, {310, 70}, size}, kPageTextSize)) MoreWonderful();
}

void MainMenu::DrawNoInternetWindow(ui::UiLayer& layer) const {
  const ui::Placement window{ui::Anchor::Top, {0, -60}, {560, 90}};
  ui::PanelBackground(layer, window, {0.35f, 0.08f, 0.08f, 0.9f});
  ui::Text(layer, {ui::Anchor::Top, {0, -45}, {0, 0}}, "No internet connection", {.size = 26});
  ui::Text(layer, {ui::Anchor::Top, {0, -78}, {0, 0}}, "Check your network settings", {.size = 18});
}

}  // namespace oak

namespace oak {

void MainMenu::DrawWorldList(ui::UiLayer& layer) {
  ui::PanelBackground(layer, {ui::Anchor::Centre, {kListX, -40}, {kColumnWidth + 30, 380}});
  ui::Text(layer, {ui::Anchor::Centre, {kListX, 122}, {0, 0}}, "Worlds", {.size = 26});
  if (worlds_.empty()) {
    ui::Text(layer, {ui::Anchor::Centre, {kListX, 60}, {0, 0}}, "None yet: Play makes one", {.size = 18});
    return;
  }
  const int last = std::min(int(worlds_.size()), firstRow_ + kVisibleRows);
  for (int i = firstRow_; i < last; ++i) {
    const WorldEntry& world = worlds_[size_t(i)];
    const ui::Placement row = WorldRowPlacement(i - firstRow_);
    const std::string label = (world.name == selected_ ? "> " : "") + world.name + "##menu-world-" + std::to_string(i);
    // SelectWorld must not rebuild worlds_: world refers into it and is used again just below.
    if (ui::Button(layer, label.c_str(), row, 20)) SelectWorld(world.name);
    ui::Text(layer, {ui::Anchor::Centre, row.offset - glm::vec2(0, 27), {0, 0}}, DescribeWorld(world),
             {.size = 15, .colour = {0.85f, 0.88f, 0.92f, 1}});
  }
  if (int(worlds_.size()) > kVisibleRows) {
    const ui::Placement up{ui::Anchor::Centre, {kListX - 60, -200}, {100, 34}};
    const ui::Placement down{ui::Anchor::Centre, {kListX + 60, -200}, {100, 34}};
    // The buttons move the window by one row and keep to the limits RefreshWorlds sets. The rows
    // are already drawn by now, so the move shows in the next frame.
    if (ui::Button(layer, "Up##menu-list-up", up, 18)) firstRow_ = std::max(0, firstRow_ - 1);
    if (ui::Button(layer, "Down##menu-list-down", down, 18))
      firstRow_ = std::min(int(worlds_.size()) - kVisibleRows, firstRow_ + 1);
  }
}

void MainMenu::DrawSelectedWorld(ui::UiLayer& layer) {
  if (selected_.empty()) return;
  ui::PanelBackground(layer, {ui::Anchor::Centre, {kSideX, -40}, {kColumnWidth + 30, 380}});
  ui::Text(layer, {ui::Anchor::Centre, {kSideX, 122}, {0, 0}}, selected_, {.size = 26});
  ui::Text(layer, {ui::Anchor::Centre, {kSideX, 82}, {0, 0}}, "New name", {.size = 18});
  // Unlike the world fields this edits the member directly. Nothing judges the text until Rename
  // is pressed, when RenameWorld refuses a bad name by throwing.
  ui::TextField(layer, "##menu-rename", {ui::Anchor::Centre, {kSideX, 50}, {kColumnWidth, 42}}, &renameText_,
                "New name", 20);
  if (ui::Button(layer, "Rename##menu-rename-go", RenamePlacement(), 22)) RenameSelected(renameText_);
  if (ui::Button(layer, "Delete##menu-delete", DeletePlacement(), 22)) DeleteSelected();
  // deleteStep_ is 1 or 2 inside this block, so the index below is 0 or 1 and stays within the two
  // questions.
  if (deleteStep_ > 0) {
    ui::Text(layer, {ui::Anchor::Centre, {kSideX, -110}, {0, 0}}, kDeleteQuestions[deleteStep_ - 1],
             {.size = 18, .colour = screens::kWarning});
    if (ui::Button(layer, "Yes##menu-delete-yes", ConfirmPlacement(), 20)) DeleteSelected();
    if (ui::Button(layer, "No##menu-delete-no", CancelPlacement(), 20)) CancelDelete();
  }
  if (!listMessage_.empty()) {
    ui::Text(layer, {ui::Anchor::Centre, {kSideX, -195}, {kColumnWidth, 40}}, listMessage_,
             {.size = 16, .colour = screens::kWarning, .wrap = true});
  }
}

}  // namespace oak
