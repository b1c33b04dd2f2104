#pragma once
// The main menu: start the game in the chosen world, the three information pages, reload,
// the no-internet window while offline, and the menu music.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/ui/canvas.h"

namespace oak {

namespace ui { class UiLayer; }

class AudioManager;
struct WorldChoice;

class MainMenu : public Behaviour {
 public:
  static constexpr const char* kOfflineLine = "Error. Check internet connection!";
  static constexpr const char* kBadSeed = "The seed must be a whole number from -2147483648 to 2147483647";

  // The shared record the chosen world goes to; may be null (the game then opens its own).
  explicit MainMenu(WorldChoice* choice = nullptr) : choice_(choice) {}

  void Start() override;
  void Update() override;

  // Button hooks.
  // Checks the typed name and seed; when both are good, keeps the choice, remembers the
  // world as the last one played and loads "Game". Otherwise shows why and stays.
  void StartGame();
  void ReloadScene();
  void Policy();
  void Connect();
  void MoreWonderful();

  // The two fields; every change checks the name again and shows its message.
  void SetWorldName(std::string name);
  void SetSeedText(std::string text);
  const std::string& worldName() const { return worldName_; }
  const std::string& seedText() const { return seedText_; }
  // Why the typed world cannot start; empty when it can.
  const std::string& worldMessage() const { return worldMessage_; }

  static ui::Placement StartPlacement();
  static ui::Placement ReloadPlacement();

  AudioManager* audioManager = nullptr;
  bool NoInternetWindow = false;

 private:
  void CheckNetwork();
  void KeepMusicGoing();
  void Draw(ui::UiLayer& layer);
  void DrawWorldFields(ui::UiLayer& layer);
  void DrawPageButtons(ui::UiLayer& layer);
  void DrawNoInternetWindow(ui::UiLayer& layer) const;
  bool Validate();

  WorldChoice* choice_;
  std::string worldName_;
  std::string seedText_;
  std::string worldMessage_;
};

}  // namespace oak
