#pragma once
// The main menu: start the game in the chosen world, the three information pages, reload,
// the no-internet window while offline, and the menu music. On the left the worlds on disk:
// choosing one fills the name and seed fields (Play then opens it); the chosen world can be
// renamed, or deleted (asked twice; it goes to the trash folder of the data folder). Quit
// ends the program.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/canvas.h"
#include "save/world_list.h"

namespace oak {

namespace ui {
class UiLayer;
}

class AudioManager;
class SettingsPanel;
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

  // The world list. Every change reads the worlds folder again.
  void RefreshWorlds();
  const std::vector<WorldEntry>& worlds() const { return worlds_; }
  // Chooses a listed world: its name and seed go to the fields. False for a name not listed.
  bool SelectWorld(const std::string& name);
  const std::string& selectedWorld() const { return selected_; }
  // Renames the chosen world; on a refusal listMessage says why and nothing changes.
  bool RenameSelected(const std::string& newName);
  // Delete asks twice: the first two calls ask, the third moves the world to the trash.
  void DeleteSelected();
  void CancelDelete() { deleteStep_ = 0; }
  int deleteStep() const { return deleteStep_; }
  const std::string& listMessage() const { return listMessage_; }
  void Quit();

  static ui::Placement StartPlacement();
  static ui::Placement ReloadPlacement();
  static ui::Placement QuitPlacement();
  static ui::Placement WorldRowPlacement(int row);
  static ui::Placement RenamePlacement();
  static ui::Placement DeletePlacement();
  static ui::Placement ConfirmPlacement();
  static ui::Placement CancelPlacement();
  static constexpr int kVisibleRows = 5;
  static constexpr const char* kDeleteQuestions[2] = {"Delete this world?", "Really? It goes to the trash folder."};

  AudioManager* audioManager = nullptr;
  // Shown by the Settings button; the menu draws nothing else while it is up.
  SettingsPanel* settingsPanel = nullptr;
  static ui::Placement SettingsPlacement();
  bool NoInternetWindow = false;

 private:
  void CheckNetwork();
  void KeepMusicGoing();
  void Draw(ui::UiLayer& layer);
  void DrawWorldFields(ui::UiLayer& layer);
  void DrawPageButtons(ui::UiLayer& layer);
  void DrawNoInternetWindow(ui::UiLayer& layer) const;
  void DrawWorldList(ui::UiLayer& layer);
  void DrawSelectedWorld(ui::UiLayer& layer);
  bool Validate();

  WorldChoice* choice_;
  std::string worldName_;
  std::string seedText_;
  std::string worldMessage_;
  std::vector<WorldEntry> worlds_;
  std::string selected_;
  std::string renameText_;
  std::string listMessage_;
  int deleteStep_ = 0;
  int firstRow_ = 0;
};

}  // namespace oak
