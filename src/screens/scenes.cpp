#include "screens/scenes.h"

#include "audio/audio_manager.h"
#include "core/ui.h"
#include "screens/agreement_form.h"
#include "screens/loading_screen.h"
#include "screens/main_menu.h"
#include "screens/menu_camera.h"
#include "screens/menu_sub_title.h"
#include "screens/pause_menu.h"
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
  scene.Add<AudioManager>().assetsFolder = options.assetsFolder;
  scene.Add<MenuCamera>().backdropFile = options.assetsFolder / "textures" / "menu_backdrop.jpg";
  scene.Add<MainMenu>(options.worldChoice).SetName("MainMenu");
  scene.Add<MenuSubTitle>();
}

GameScreens AddGameScreens(Scene& scene, UI& ui) {
  GameScreens screens;
  screens.loadingScreen = &scene.Add<LoadingScreen>();
  screens.loadingScreen->SetName("LoadingScreen");
  ui.loadingScreen = screens.loadingScreen;
  screens.pauseMenu = &scene.AddInactive<PauseMenu>();
  screens.pauseMenu->SetName("PauseMenu");
  screens.pauseButton = &scene.Add<PauseButton>(*screens.pauseMenu);
  return screens;
}

}  // namespace oak
