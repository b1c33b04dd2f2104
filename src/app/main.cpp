// oakstone: opens the window (or runs headless), registers the scenes and runs the frame loop.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include <SDL.h>

#include "app/options.h"
#ifdef __EMSCRIPTEN__
#include "app/web_loop.h"
#endif
#include "app/scenes.h"
#include "screens/agreement_form.h"
#include "app/test_script.h"
#include "core/game_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/physics/physics_world.h"
#include "platform/services/services.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/png.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/window.h"
#include "platform/ui/ui_layer.h"

namespace {

// Longest frame the game sees: after a stall the world steps on instead of jumping.
constexpr float kMaxFrameTime = 0.1f;
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

volatile std::sig_atomic_t gStopSignal = 0;
extern "C" void OnStopSignal(int) { gStopSignal = 1; }

std::filesystem::path DefaultDataDir() {
  char* path = SDL_GetPrefPath("", "Oakstone");
  if (!path) return std::filesystem::current_path() / "Oakstone";
  std::filesystem::path result(path);
  SDL_free(path);
  return result;
}

std::filesystem::path DefaultAssetsDir() {
  const std::filesystem::path source(OAK_SOURCE_ASSETS_DIR);
  if (std::filesystem::is_directory(source)) return source;
  char* base = SDL_GetBasePath();
  std::filesystem::path result = base ? std::filesystem::path(base) / "assets" : std::filesystem::path("assets");
  SDL_free(base);
  return result;
}

bool HasDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return (driver && *driver) || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// Destroyed in reverse order: the UI, then the renderer's GL objects, then the window and its context.
struct AppDevices {
  std::unique_ptr<oak::audio::AudioDevice> audio;
  std::unique_ptr<oak::physics::PhysicsWorld> physics = std::make_unique<oak::physics::PhysicsWorld>();
  std::unique_ptr<oak::gfx::Window> window;
  std::unique_ptr<oak::gfx::Renderer> renderer;
  std::unique_ptr<oak::ui::UiLayer> ui;
};

void OpenUi(AppDevices& devices) {
  if (!devices.window) {
    devices.ui = oak::ui::UiLayer::CreateHeadless({1280.0f, 720.0f});
    return;
  }
  oak::ui::UiConfig config;
  config.cjkTexts = {oak::AgreementForm::kTitle};
  config.glslVersion = devices.window->flavor() == oak::gfx::GlFlavor::Es30 ? "#version 300 es" : "#version 330 core";
  devices.ui = oak::ui::UiLayer::CreateForWindow(devices.window->sdlWindow(), devices.window->glContext(), config);
  oak::ui::UiLayer* ui = devices.ui.get();
  devices.window->SetEventHook([ui](const SDL_Event& event) { return ui->ProcessEvent(event); });
  devices.renderer->SetOverlay([ui](int, int) { ui->Render(); });
}

AppDevices OpenDevices(const oak::AppOptions& options) {
  AppDevices devices;
  devices.audio = oak::audio::OpenAudioDevice();
  if (options.headless) {
    devices.renderer = oak::gfx::Renderer::CreateNull();
    OpenUi(devices);
    return devices;
  }
  oak::gfx::WindowConfig config;
  config.flavor = options.gles ? oak::gfx::GlFlavor::Es30 : oak::gfx::GlFlavor::Desktop33;
  devices.window = std::make_unique<oak::gfx::Window>(config);
  oak::Log::Debugf("OpenGL {}", devices.window->Describe());
  devices.renderer = oak::gfx::Renderer::CreateOpenGl(options.assetsDir / "shaders", config.flavor);
  OpenUi(devices);
  return devices;
}

void WriteScreenshot(const oak::AppOptions& options, AppDevices& devices) {
  int width = 0, height = 0;
  devices.window->DrawableSize(width, height);
  oak::gfx::WritePng(options.screenshot, devices.renderer->RenderToImage(width, height));
  oak::Log::Debugf("Screenshot written to {}", options.screenshot.string());
}

// The frame loop: events into input, clamped frame time, the engine's frame (which
// draws through onDraw and then forgets the frame's input edges), the buffer swap.
// Returns when a quit was asked for.
void RunLoop(const oak::AppOptions& options, oak::Engine& engine, AppDevices& devices, oak::TestScript* script) {
  const int64_t lastFrame = options.frames.value_or(options.screenshot.empty() ? -1 : 1);
  auto previous = std::chrono::steady_clock::now();
  // With --after-startup, frames count once the game scene has built its start-up square.
  const auto counting = [&options] {
    return !options.afterStartup || (oak::GameManager::instance && !oak::GameManager::instance->isInStartup);
  };
  int64_t frame = 0;
  // One frame; false once the loop should end.
  const auto step = [&]() -> bool {
    if (devices.window && !devices.window->PollEvents(engine.input())) return false;
    if (gStopSignal) return false;
    const auto now = std::chrono::steady_clock::now();
    float dt = std::min(std::chrono::duration<float>(now - previous).count(), kMaxFrameTime);
    previous = now;
    if (!devices.window) dt = kHeadlessFrameTime;
    devices.ui->BeginFrame(dt, engine.input().pointers());
    if (script) script->BeforeFrame(dt);
    engine.RunFrame(dt);
    if (script) script->AfterFrame();
    if (counting()) ++frame;
    if (devices.window) {
      if (frame == lastFrame && !options.screenshot.empty()) WriteScreenshot(options, devices);
      devices.window->ApplyCursor(engine.input());
      devices.window->Swap();
    }
    return !engine.quitRequested() && frame != lastFrame;
  };
#ifdef __EMSCRIPTEN__
  oak::RunBrowserLoop(step);
#else
  while (step()) {
  }
#endif
}

int Run(oak::AppOptions& options) {
  if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
  if (options.assetsDir.empty()) options.assetsDir = DefaultAssetsDir();
  if (!options.headless && !HasDisplay()) {
    std::fprintf(stderr,
                 "oakstone: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Run with --headless to run the game without a window, or start it under xvfb-run.\n");
    return 1;
  }
  AppDevices devices = OpenDevices(options);
  oak::Engine engine(oak::EngineConfig{options.dataDir});
  engine.devices().renderer = devices.renderer.get();
  engine.devices().ui = devices.ui.get();
  engine.devices().audio = devices.audio.get();
  engine.devices().physics = devices.physics.get();
  engine.onFixedStep = [&devices](float dt) { devices.physics->Step(dt); };
  oak::DesktopServices services(oak::LoadServiceUrls(options.dataDir / "services.json"), [&engine] { engine.Quit(); });
  engine.devices().services = &services;
  // A phone may kill a game in the background without warning: keep its changes first.
  if (devices.window) {
    devices.window->SetBackgroundHook([] {
      if (oak::GameManager::instance) oak::GameManager::instance->OnApplicationPause(true);
    });
  }
  // The UI frame ends after the late updates, then the overlay draws it over the world.
  engine.onDraw = [&devices] {
    devices.ui->EndFrame();
    if (!devices.window) return;
    int width = 0, height = 0;
    devices.window->DrawableSize(width, height);
    devices.renderer->DrawFrame(width, height);
  };
  oak::RegisterScenes(engine, options);
  options.scene.empty() ? engine.LoadScene(0) : engine.LoadScene(options.scene);
  const auto script = oak::TestScript::FromEnvironment();
  RunLoop(options, engine, devices, script.get());
  if (script) script->Finish();
  engine.Shutdown();
  engine.devices() = {};
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  oak::AppOptions options;
  if (const auto code = oak::ParseOptions(argc, argv, options)) return *code;
  oak::Log::SetLevel(options.logLevel);
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  try {
    return Run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "oakstone: %s\n", e.what());
    if (!options.headless) std::fprintf(stderr, "(--headless runs without a window or GL)\n");
    return 1;
  }
}
