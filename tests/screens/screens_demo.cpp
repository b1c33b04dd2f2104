// Manual look at the screens in a real window, not run by CTest: builds one screen's scene
// (Agreement, SplashLandScape, Menu, or Pause for the pause panel over the sky), runs a few
// frames and writes a picture. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/.../oak_screens_demo Menu shot.png

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/core/engine.h"
#include "platform/gfx/png.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/window.h"
#include "platform/ui/ui_layer.h"
#include "screens/agreement_form.h"
#include "screens/menu_camera.h"
#include "screens/pause_menu.h"
#include "screens/scenes.h"
#include "screens/world_choice.h"

// Opens a window, builds the scene named by the first argument, runs 30 fixed steps of 1/60 s
// (half a second) and writes the picture to the path in the second. Each pass polls input, opens
// the UI frame and runs the engine, whose draw callback closes that frame before the buffers swap.
// An exception ends in a line on stderr and exit code 1.
int main(int argc, char** argv) try {
  const std::string sceneName = argc > 1 ? argv[1] : "Menu";
  const std::filesystem::path out = argc > 2 ? argv[2] : "screens_demo.png";
  // The window comes first because the renderer needs its flavor and the UI layer its GL context.
  oak::gfx::Window window(oak::gfx::WindowConfig{});
  auto renderer = oak::gfx::Renderer::CreateOpenGl(OAK_ASSETS_DIR "/shaders", window.flavor());
  oak::ui::UiConfig config;
  config.cjkTexts = {oak::AgreementForm::kTitle};
  auto ui = oak::ui::UiLayer::CreateForWindow(window.sdlWindow(), window.glContext(), config);
  renderer->SetOverlay([&ui](int, int) { ui->Render(); });

  const auto data = std::filesystem::temp_directory_path() / "oakstone-screens-demo";
  oak::Engine engine(oak::EngineConfig{data, false});
  engine.devices().renderer = renderer.get();
  engine.devices().ui = ui.get();
  engine.onDraw = [&] { ui->EndFrame(); };

  oak::WorldChoice choice;
  const oak::ScreenOptions options{.assetsFolder = OAK_ASSETS_DIR, .worldChoice = &choice};
  engine.RegisterScene(oak::kAgreementSceneName, 0, [options](oak::Scene& s) { oak::BuildAgreementScene(s, options); });
  engine.RegisterScene("SplashLandScape", 1, [options](oak::Scene& s) { oak::BuildSplashScene(s, options); });
  engine.RegisterScene("Menu", 2, [options](oak::Scene& s) { oak::BuildMenuScene(s, options); });
  engine.RegisterScene("Pause", 3, [](oak::Scene& s) {
    // A rotate speed of 0 keeps the sky still behind the panel.
    s.Add<oak::MenuCamera>().rotateSpeed = 0;
    s.AddInactive<oak::PauseMenu>();
  });
  engine.LoadScene(sceneName);
  for (int frame = 0; frame < 30; ++frame) {
    window.PollEvents(engine.input());
    ui->BeginFrame(1.0f / 60, engine.input().pointers());
    engine.RunFrame(1.0f / 60);
    // The speeds are stored before the panel is first opened, since it loads its sliders from the
    // preferences.
    if (frame == 0 && sceneName == "Pause") {
      engine.prefs().SetFloat("WalkingSpeed", 3000);
      engine.prefs().SetFloat("RunningSpeed", 7000);
      engine.prefs().SetFloat("CameraSpeed", 5);
      engine.activeScene()->Find<oak::PauseMenu>()->SetActive(true);
    }
    window.Swap();
  }
  int width = 0, height = 0;
  window.DrawableSize(width, height);
  // Rendered before Shutdown, while the scene is still there to draw.
  oak::gfx::WritePng(out, renderer->RenderToImage(width, height));
  engine.Shutdown();
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "screens demo: %s\n", e.what());
  return 1;
}
