/*
 * Fills scenes with their behaviours and joins them through pointers and callbacks. In the menu
 * scene the settings panel's changes go on to the audio manager. In the game scene the pause and
 * settings panels start inactive and take turns on the screen through their callbacks.
 */
#include "screens/scenes.h"

#include "audio/audio_manager.h"
#include "core/ui.h"
#include "screens/agreement_form.h"
#include "screens/loading_screen.h"
#include "screens/main_menu.h"
#include "screens/menu_camera.h"
#include "screens/menu_sub_title.h"
#include "screens/pause_menu.h"
#include "screens/settings_panel.h"
#include "platform/core/engine.h"
#include "screens/splash_form.h"

namespace oak {

void BuildAgreementScene(Scene& scene, const ScreenOptions&) {
  auto& form = scene.Add<AgreementForm>();
  form.SetName("AgreementForm");
  form.isOut = true;
}

void BuildSplashScene(Scene& scene, const ScreenOptions&) { scene.Add<SplashForm>().SetName("SplashForm"); }

void BuildMenuScene(Scene& scene, const ScreenOptions& options) {
  // Added first: the menu takes the audio manager's instance when it starts.
  AudioManager& audio = scene.Add<AudioManager>();
  audio.assetsFolder = options.assetsFolder;
  // Gives the manager the stored volumes now, without waiting for a change in the settings panel.
  ApplyVolumes(PlayerSettings::Read(scene.engine().prefs()), audio);
  scene.Add<MenuCamera>().backdropFile = options.assetsFolder / "textures" / "menu_backdrop.jpg";
  MainMenu& menu = scene.Add<MainMenu>(options.worldChoice);
  menu.SetName("MainMenu");
  scene.Add<MenuSubTitle>();
  menu.settingsPanel = &scene.AddInactive<SettingsPanel>();
  // Looks the manager up at each change rather than capturing it, so a change made while there is
  // none is skipped.
  menu.settingsPanel->onChanged = [](const PlayerSettings& values, float) {
    if (AudioManager::instance) ApplyVolumes(values, *AudioManager::instance);
  };
}

void ApplyVolumes(const PlayerSettings& values, AudioManager& audio) {
  audio.musicVolume = values.musicVolume;
  audio.effectsVolume = values.effectsVolume;
}

GameScreens AddGameScreens(Scene& scene, UI& ui) {
  GameScreens screens;
  screens.loadingScreen = &scene.Add<LoadingScreen>();
  screens.loadingScreen->SetName("LoadingScreen");
  ui.loadingScreen = screens.loadingScreen;
  screens.pauseMenu = &scene.AddInactive<PauseMenu>();
  screens.pauseMenu->SetName("PauseMenu");
  // The pause menu has to exist first, because the button is built on a reference to it.
  screens.pauseButton = &scene.Add<PauseButton>(*screens.pauseMenu);
  screens.settingsPanel = &scene.AddInactive<SettingsPanel>();
  // The callbacks outlive this function, so they copy these pointers; a reference to the local
  // `screens` would dangle.
  PauseMenu* pause = screens.pauseMenu;
  SettingsPanel* settings = screens.settingsPanel;
  pause->onOpenSettings = [pause, settings] {
    pause->SetActive(false);
    settings->SetActive(true);
  };
  // Closing the settings leads back to the pause panel, not straight to the game.
  settings->onClosed = [pause] { pause->SetActive(true); };
  return screens;
}

}  // namespace oak
