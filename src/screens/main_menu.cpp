#include "screens/main_menu.h"

#include <string>

#include "audio/audio_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/ui/widgets.h"
#include "save/save_data_manager.h"
#include "screens/screen_ui.h"
#include "screens/world_choice.h"

namespace oak {

namespace {

constexpr float kFieldWidth = 520;
constexpr float kPageTextSize = 22;

// A dark shade, densest in the middle and fading out over its last 40 units, so the text
// stays readable over the landscape without a hard frame around it.
void SoftShade(ui::UiLayer& layer, ui::Placement placement) {
  constexpr int kLayers = 8;
  constexpr float kStep = 5;
  for (int i = 0; i < kLayers; ++i) {
    ui::PanelBackground(layer, placement, {0.02f, 0.03f, 0.05f, 0.085f});
    placement.size -= glm::vec2(2 * kStep);
  }
}

}  // namespace

ui::Placement MainMenu::StartPlacement() { return {ui::Anchor::Centre, {0, -85}, {420, 84}}; }
ui::Placement MainMenu::ReloadPlacement() { return {ui::Anchor::TopRight, {-100, -50}, {160, 56}}; }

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
  WorldInfo proposed{"World", 0};
  if (choice_ && !choice_->world.name.empty()) {
    proposed = choice_->world;
  } else if (auto last = ReadLastWorld(engine().dataDir())) {
    proposed.name = std::move(*last);
  }
  seedText_ = proposed.seed != 0 ? std::to_string(proposed.seed) : std::string();
  SetWorldName(proposed.name);
}

void MainMenu::Update() {
  CheckNetwork();
  KeepMusicGoing();
  if (ui::UiLayer* layer = screens::FrameUi(*this)) Draw(*layer);
}

void MainMenu::CheckNetwork() {
  Services* services = engine().devices().services;
  const bool offline = services && !services->IsNetworkReachable();
  // The window says it every frame; the log only when the state changes.
  if (offline && !NoInternetWindow) Log::Warning(kOfflineLine);
  NoInternetWindow = offline;
}

void MainMenu::KeepMusicGoing() {
  if (audioManager && !audioManager->IsPlayingMusic()) audioManager->PlayNewPlaylist(audioManager->music.menu.clips);
}

void MainMenu::SetWorldName(std::string name) {
  worldName_ = std::move(name);
  Validate();
}

void MainMenu::SetSeedText(std::string text) {
  seedText_ = std::move(text);
  Validate();
}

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
  if (choice_) choice_->world = WorldInfo{worldName_, *ParseSeed(seedText_)};
  WriteLastWorld(engine().dataDir(), worldName_);
  engine().LoadScene("Game");
}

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
  if (NoInternetWindow) DrawNoInternetWindow(layer);
}

void MainMenu::DrawWorldFields(ui::UiLayer& layer) {
  ui::Text(layer, {ui::Anchor::Centre, {-kFieldWidth / 2, 138}, {0, 0}}, "World",
           {.size = 20, .align = ui::Align::Left});
  std::string name = worldName_;
  if (ui::TextField(layer, "##menu-world", {ui::Anchor::Centre, {0, 105}, {kFieldWidth, 52}}, &name, "World name",
                    24))
    SetWorldName(std::move(name));
  std::string seed = seedText_;
  if (ui::TextField(layer, "##menu-seed", {ui::Anchor::Centre, {0, 42}, {kFieldWidth, 52}}, &seed,
                    "Seed (optional, new worlds only)", 24))
    SetSeedText(std::move(seed));
  if (!worldMessage_.empty()) {
    ui::Text(layer, {ui::Anchor::Centre, {0, 0}, {0, 0}}, worldMessage_,
             {.size = 20, .colour = screens::kWarning});
  }
}

void MainMenu::DrawPageButtons(ui::UiLayer& layer) {
  const glm::vec2 size{280, 60};
  if (ui::Button(layer, "Privacy policy##menu-policy", {ui::Anchor::Bottom, {-310, 70}, size}, kPageTextSize)) Policy();
  if (ui::Button(layer, "Support##menu-support", {ui::Anchor::Bottom, {0, 70}, size}, kPageTextSize)) Connect();
  if (ui::Button(layer, "More games##menu-more", {ui::Anchor::Bottom, {310, 70}, size}, kPageTextSize))
    MoreWonderful();
}

void MainMenu::DrawNoInternetWindow(ui::UiLayer& layer) const {
  const ui::Placement window{ui::Anchor::Top, {0, -60}, {560, 90}};
  ui::PanelBackground(layer, window, {0.35f, 0.08f, 0.08f, 0.9f});
  ui::Text(layer, {ui::Anchor::Top, {0, -45}, {0, 0}}, "No internet connection", {.size = 26});
  ui::Text(layer, {ui::Anchor::Top, {0, -78}, {0, 0}}, "Check your network settings", {.size = 18});
}

}  // namespace oak
