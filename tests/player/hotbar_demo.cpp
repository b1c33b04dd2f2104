// Manual look at the in-game interface over a real world, not run by CTest: starts the
// game core with a small render distance, adds the hotbar and the on-screen controls,
// then holds the movement joystick and the jump button with scripted fingers, taps a
// hotbar slot, shows the debug line and writes a screenshot. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/.../oak_hotbar_demo shot.png

#include <cstdio>
#include <exception>
#include <filesystem>

#include "core/game_manager.h"
#include "core/game_scene_factory.h"
#include "core/ui.h"
#include "platform/core/engine.h"
#include "platform/gfx/png.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/window.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_layer.h"
#include "player/hotbar.h"
#include "player/in_game_controls.h"

namespace {

using namespace oak;

constexpr float kFrameTime = 1.0f / 60.0f;

class FixedCamera final : public Behaviour {
 public:
  void Start() override {
    if (gfx::Renderer* renderer = engine().devices().renderer) {
      renderer->camera().position = {8.0f, 92.0f, 8.0f};
      renderer->camera().rotation = gfx::RotationFromEuler({22.0f, 35.0f, 0.0f});
    }
  }
};

void BuildScene(Scene& scene) {
  GameCoreOptions options;
  options.world = {"Demo", 20261222};
  options.settings.RenderDistance = 6;
  options.assetsFolder = OAK_SOURCE_ASSETS_DIR;
  const GameCoreParts core = BuildGameCore(scene, options);
  Hotbar& hotbar = scene.Add<Hotbar>();
  core.ui->hotbar = &hotbar;
  AddInGameControls(scene, {}).showDebugText = true;
  scene.Add<FixedCamera>();
}

// Fingers from the frame start-up ends: one thumb pushes the movement stick forward and
// to the right, a finger holds jump, another taps the fourth hotbar slot.
void ScriptFingers(Input& input, int frame) {
  const glm::vec2 stick{190, 720 - 190};
  const glm::vec2 jump{1280 - 190, 720 - 390};
  const glm::vec2 slot{640 - 20 * 3, 720 - 14 * 3};
  if (frame == 0) {
    input.SetPointer(1, stick, true);
    input.SetPointer(2, jump, true);
    input.SetPointer(3, slot, true);
  }
  if (frame == 1) input.SetPointer(3, slot, false);
  if (frame >= 1) input.SetPointer(1, stick + glm::vec2(40, -70), true);
}

int Run(const std::filesystem::path& out) {
  gfx::Window window({.title = "Oakstone hotbar demo"});
  auto renderer =
      gfx::Renderer::CreateOpenGl(std::filesystem::path(OAK_SOURCE_ASSETS_DIR) / "shaders", gfx::GlFlavor::Desktop33);
  auto ui = ui::UiLayer::CreateForWindow(window.sdlWindow(), window.glContext());
  renderer->SetOverlay([&ui](int, int) { ui->Render(); });
  physics::PhysicsWorld physics;
  const auto dataDir = std::filesystem::temp_directory_path() / "oak_hotbar_demo";
  std::filesystem::remove_all(dataDir);
  {
    Engine engine(EngineConfig{dataDir, false});
    engine.devices() = {.renderer = renderer.get(), .physics = &physics, .ui = ui.get()};
    engine.onFixedStep = [&physics](float dt) { physics.Step(dt); };
    engine.onDraw = [&] {
      ui->EndFrame();
      renderer->DrawFrame(1280, 720);
    };
    engine.RegisterScene("Game", 3, BuildScene);
    engine.LoadScene("Game");
    int scripted = -1;
    for (int frame = 0; frame < 3000 && scripted < 6; ++frame) {
      if (!window.PollEvents(engine.input())) break;
      if (GameManager::instance && !GameManager::instance->isInStartup) ScriptFingers(engine.input(), ++scripted);
      ui->BeginFrame(kFrameTime, engine.input().pointers());
      engine.RunFrame(kFrameTime);
      window.Swap();
    }
    gfx::WritePng(out, renderer->RenderToImage(1280, 720));
    std::printf("selected block %d after %d scripted frames\n",
                Hotbar::init ? int(Hotbar::init->GetCurrentHighlighted()) : -1, scripted);
    engine.Shutdown();
    engine.devices() = {};
  }
  std::filesystem::remove_all(dataDir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc > 1 ? argv[1] : "hotbar_demo.png");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "oak_hotbar_demo: %s\n", e.what());
    return 1;
  }
}
