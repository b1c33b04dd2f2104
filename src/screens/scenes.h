#pragma once
// Factories of the screens' scenes and of the screens' part of the game scene. The app
// registers them in build order:
//   0 "Agreement"        BuildAgreementScene
//   1 "SplashLandScape"  BuildSplashScene
//   2 "Menu"             BuildMenuScene
//   3 "Game"             the game scene, which calls AddGameScreens
// The pause panel leaves to the scene just before the game, so "Menu" must stay at 2.

#include <filesystem>

#include "platform/core/scene.h"

namespace oak {

class LoadingScreen;
class PauseButton;
class PauseMenu;
class SettingsPanel;
class AudioManager;
struct PlayerSettings;
class UI;
struct WorldChoice;

inline constexpr const char* kAgreementSceneName = "Agreement";

struct ScreenOptions {
  // Holds sounds/ for the menu's audio manager.
  std::filesystem::path assetsFolder;
  // Held by the app for its whole run: the menu writes the chosen world here and the game
  // scene reads it. May be null (the menu then only remembers the last world on disk).
  WorldChoice* worldChoice = nullptr;
};

void BuildAgreementScene(Scene& scene, const ScreenOptions& options);
void BuildSplashScene(Scene& scene, const ScreenOptions& options);
// The audio manager, the turning backdrop camera, the menu and its subtitle.
void BuildMenuScene(Scene& scene, const ScreenOptions& options);

struct GameScreens {
  LoadingScreen* loadingScreen = nullptr;
  PauseMenu* pauseMenu = nullptr;  // hidden until the pause button shows it
  PauseButton* pauseButton = nullptr;
  SettingsPanel* settingsPanel = nullptr;  // hidden; the pause panel's Settings button shows it
};

// The music and effects volumes of the settings on an audio manager.
void ApplyVolumes(const PlayerSettings& values, AudioManager& audio);

// Adds the loading screen (linked into ui.loadingScreen, so the game manager's start-up
// initialises it), the pause panel with its button, and the settings panel it opens. Call after BuildGameCore; wire the
// pause menu's three hooks to the player afterwards.
GameScreens AddGameScreens(Scene& scene, UI& ui);

}  // namespace oak
