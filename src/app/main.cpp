// oakstone: opens the window (or runs headless), registers the scenes and runs the frame loop.
#include <algorithm>
#include <chrono>
#include <vector>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <tuple>
#include <thread>

#include <SDL.h>

#include "app/flight_benchmark.h"
#include "app/options.h"
#ifdef __EMSCRIPTEN__
#include "app/web_loop.h"
#endif
#include "app/scenes.h"
#include "screens/agreement_form.h"
#include "app/test_script.h"
#include "core/game_manager.h"
#include "core/player_settings.h"
#include "platform/core/preference_ranges.h"
#include "core/world.h"
#include "platform/audio/audio_device.h"
#include "platform/physics/physics_world.h"
#include "platform/services/services.h"
#include "platform/core/engine.h"
#include "platform/core/jobs.h"
#include "platform/core/log.h"
#include "platform/gfx/png.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/window.h"
#include "platform/ui/ui_layer.h"
#include "render/chunk_manager.h"

namespace {

// Longest frame the game sees: after a stall the world steps on instead of jumping.
constexpr float kMaxFrameTime = 0.1f;
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
// While the game scene starts up in a window, a frame is drawn and shown at most this often.
// Drawing the loading screen costs far more than the frame's work where a software renderer
// draws it, so drawing every frame would make the frame count, not the work, the length of
// the start-up; 15 pictures a second still move the loading map and its percentage smoothly.
constexpr auto kStartupPresentInterval = std::chrono::microseconds(1'000'000 / 15);

volatile std::sig_atomic_t gStopSignal = 0;
extern "C" void OnStopSignal(int) { gStopSignal = 1; }

std::filesystem::path DefaultDataDir() {
  char* path = SDL_GetPrefPath("", "Oakstone");
  if (!path) return std::filesystem::current_path() / "Oakstone";
  std::filesystem::path result(path);
  SDL_free(path);
  return result;
}

// An installed game (PREFIX/bin/oakstone) takes PREFIX/share/oakstone; a build tree takes the
// source tree's assets; anything else an "assets" folder beside the program.
std::filesystem::path DefaultAssetsDir() {
  char* base = SDL_GetBasePath();
  const std::filesystem::path programDir = base ? std::filesystem::path(base) : std::filesystem::path(".");
  SDL_free(base);
  std::error_code error;
  const std::filesystem::path installed = programDir / ".." / "share" / "oakstone";
  if (std::filesystem::is_directory(installed / "shaders", error)) return installed;
  const std::filesystem::path source(OAK_SOURCE_ASSETS_DIR);
  if (std::filesystem::is_directory(source, error)) return source;
  return programDir / "assets";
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

oak::ui::UiConfig WindowUiConfig(oak::gfx::GlFlavor flavor) {
  oak::ui::UiConfig config;
  config.cjkTexts = {oak::AgreementForm::kTitle};
  config.glslVersion = flavor == oak::gfx::GlFlavor::Es30 ? "#version 300 es" : "#version 330 core";
  return config;
}

void OpenUi(AppDevices& devices, oak::ui::UiFontsPtr fonts) {
  if (!devices.window) {
    devices.ui = oak::ui::UiLayer::CreateHeadless({1280.0f, 720.0f});
    return;
  }
  devices.ui = oak::ui::UiLayer::CreateForWindow(devices.window->sdlWindow(), devices.window->glContext(),
                                                 WindowUiConfig(devices.window->flavor()), std::move(fonts));
  oak::ui::UiLayer* ui = devices.ui.get();
  devices.window->SetEventHook([ui](const SDL_Event& event) { return ui->ProcessEvent(event); });
  devices.renderer->SetOverlay([ui](int, int) { ui->Render(); });
}

// The sound device, the window with its renderer and the UI's fonts take tens of
// milliseconds each to set up and need nothing of each other: the sound device opens on a
// worker, and in a window the fonts are built on one too, while this thread makes the
// window, its GL context and the renderer (or, headless, builds the fonts). Without
// workers each runs here when it is taken. What they would log is logged here, in one
// order.
AppDevices OpenDevices(const oak::AppOptions& options, oak::JobSystem& jobs) {
  using oak::JobPriority;
  AppDevices devices;
  auto audio = jobs.Submit([](unsigned) { return oak::audio::TryOpenAudioDevice(); }, JobPriority::Urgent);
  const auto takeAudio = [&devices, &audio] {
    oak::audio::OpenedAudioDevice opened = audio.Take();
    if (!opened.warning.empty()) oak::Log::Warning(opened.warning);
    devices.audio = std::move(opened.device);
  };
  if (options.headless) {
    devices.renderer = oak::gfx::Renderer::CreateNull();
    devices.renderer->SetPackedMeshes(options.packedVertices);
    OpenUi(devices, nullptr);
    takeAudio();
    return devices;
  }
  oak::gfx::WindowConfig config;
  config.flavor = options.gles ? oak::gfx::GlFlavor::Es30 : oak::gfx::GlFlavor::Desktop33;
  config.fullscreen = options.fullscreen;
  if (options.windowSize) std::tie(config.width, config.height) = *options.windowSize;
  // No UI layer exists yet, as building fonts apart from one asks.
  auto fonts = jobs.Submit(
      [flavor = config.flavor](unsigned) { return oak::ui::UiLayer::BuildFonts(WindowUiConfig(flavor), false); },
      JobPriority::Urgent);
  devices.window = std::make_unique<oak::gfx::Window>(config);
  oak::Log::Debugf("OpenGL {}", devices.window->Describe());
  devices.renderer = oak::gfx::Renderer::CreateOpenGl(options.assetsDir / "shaders", config.flavor);
  devices.renderer->SetPackedMeshes(options.packedVertices);
  OpenUi(devices, fonts.Take());
  takeAudio();
  return devices;
}

void WriteScreenshot(const oak::AppOptions& options, AppDevices& devices) {
  int width = 0, height = 0;
  devices.window->DrawableSize(width, height);
  oak::gfx::WritePng(options.screenshot, devices.renderer->RenderToImage(width, height));
  oak::Log::Debugf("Screenshot written to {}", options.screenshot.string());
}

void WritePanorama(const oak::AppOptions& options, AppDevices& devices) {
  oak::gfx::Renderer& renderer = *devices.renderer;
  oak::gfx::WritePng(options.panorama, renderer.Capture360(renderer.camera().position, 2048, 4096, 2048));
  oak::Log::Debugf("Panorama written to {}", options.panorama.string());
}

// A player in a window who quits with changes the disk did not take is asked first (retry
// or leave without them); the loop goes on meanwhile. Headless, the game ends and its exit
// status names the chunks.
bool ReadyToQuit(oak::Engine& engine, AppDevices& devices) {
  oak::GameManager* game = oak::GameManager::instance;
  if (!devices.window || !game || game->ReadyToLeave(oak::GameManager::Leave::Quit)) return true;
  engine.CancelQuit();
  devices.window->CancelQuit();
  return false;
}

// Fullscreen and vsync as the settings panel (or F11) last stored them.
void FollowDisplaySettings(oak::Engine& engine, oak::gfx::Window& window) {
  oak::PreferenceStore& prefs = engine.prefs();
  if (engine.input().GetKeyDown(oak::Key::F11)) {
    prefs.SetFloat(oak::PlayerSettings::kFullscreen, window.fullscreen() ? 0.0f : 1.0f);
  }
  const oak::PlayerSettings settings = oak::PlayerSettings::Read(prefs);
  window.SetFullscreen(settings.fullscreen);
  // The loading screen is shown as fast as the world is built: waiting for the display in
  // each of start-up's frames would make their number, not the work, its length.
  const bool startingUp = oak::GameManager::instance && oak::GameManager::instance->isInStartup;
  window.SetVsync(settings.vsync && !startingUp);
}

// Frame times after start-up, for measuring the drawing at a fixed camera.
void LogFrameTimes(std::vector<float> times, const oak::gfx::FrameStats& last) {
  if (times.size() < 4) return;
  std::sort(times.begin(), times.end());
  const auto at = [&times](double q) { return 1000.0 * double(times[size_t(q * double(times.size() - 1))]); };
  oak::Log::Debugf(
      "Frames after start-up: {}, median {:.1f} ms, quartiles {:.1f} to {:.1f} ms; the last drew {} triangles "
      "in {} draws, {} sections in sight, {} meshes hidden",
      times.size(), at(0.5), at(0.25), at(0.75), last.trianglesSubmitted, last.drawCalls, last.sectionsReached,
      last.meshesOccluded);
}

// Which frames of a window are drawn and shown: every one, but while the game scene starts
// up only one in each kStartupPresentInterval, the frame a picture is taken in, and the
// first one after start-up. The others still run the engine's and the UI's frame.
class StartupPresenter {
 public:
  using Clock = std::chrono::steady_clock;

  bool Present(bool startingUp, bool pictureFrame, Clock::time_point now) {
    if (!startingUp) {
      if (startingUp_) LogStartup();
      startingUp_ = false;
      return true;
    }
    startingUp_ = true;
    ++startupFrames_;
    if (!pictureFrame && lastPresent_ && now - *lastPresent_ < kStartupPresentInterval) return false;
    lastPresent_ = now;
    ++startupPresented_;
    return true;
  }
  bool startingUp() const { return startingUp_; }

  // Once for each start-up, when it ends or the loop ends during it.
  void LogStartup() {
    if (startupFrames_ == 0) return;
    oak::Log::Debugf("Start-up frames drawn: {} of {}", startupPresented_, startupFrames_);
    startupFrames_ = startupPresented_ = 0;
  }

 private:
  std::optional<Clock::time_point> lastPresent_;
  int64_t startupFrames_ = 0;
  int64_t startupPresented_ = 0;
  bool startingUp_ = false;
};

// Moves the benchmark's camera after a frame; false once the benchmark is over.
bool StepBenchmark(oak::FlightBenchmark& benchmark, double frameSeconds, AppDevices& devices) {
  const oak::ChunkManager* chunks = oak::World::activeWorld ? oak::World::activeWorld->chunkManager : nullptr;
  const bool startupOver = oak::GameManager::instance && !oak::GameManager::instance->isInStartup;
  return benchmark.AfterFrame(frameSeconds, devices.renderer->camera().position, chunks, startupOver);
}

// The frame loop: events into input, clamped frame time, the engine's frame (which
// draws through onDraw and then forgets the frame's input edges), the buffer swap.
// Returns when a quit was asked for.
void RunLoop(const oak::AppOptions& options, oak::Engine& engine, AppDevices& devices, oak::TestScript* script,
             oak::FlightBenchmark* benchmark) {
  const bool picture = !options.screenshot.empty() || !options.panorama.empty();
  const int64_t lastFrame = options.frames.value_or(picture ? 1 : -1);
  auto previous = std::chrono::steady_clock::now();
  // With --after-startup, frames count once the game scene has built its start-up square.
  const auto counting = [&options] {
    return !options.afterStartup || (oak::GameManager::instance && !oak::GameManager::instance->isInStartup);
  };
  std::vector<float> frameTimes;  // whole frames after start-up, swap included, in seconds
  int64_t frame = 0;
  StartupPresenter presenter;
  bool present = true;  // this frame is drawn and swapped
  // The UI frame ends after the late updates, then the overlay draws it over the world. The
  // choice to draw is made here, when the frame's updates have said whether start-up goes on.
  engine.onDraw = [&] {
    devices.ui->EndFrame();
    if (!devices.window) return;
    const bool startingUp = oak::GameManager::instance && oak::GameManager::instance->isInStartup;
    const bool pictureFrame = picture && counting() && frame + 1 == lastFrame;
    present = presenter.Present(startingUp, pictureFrame, std::chrono::steady_clock::now());
    if (!present) {
      devices.renderer->SkipFrame();
      return;
    }
    int width = 0, height = 0;
    devices.window->DrawableSize(width, height);
    devices.renderer->DrawFrame(width, height);
  };
  // One frame; false once the loop should end.
  const auto step = [&]() -> bool {
    if (devices.window && !devices.window->PollEvents(engine.input()) && ReadyToQuit(engine, devices)) return false;
    if (gStopSignal) return false;
    if (devices.window) FollowDisplaySettings(engine, *devices.window);
    const auto now = std::chrono::steady_clock::now();
    const float elapsed = std::chrono::duration<float>(now - previous).count();
    if (frame > 1 && options.afterStartup) frameTimes.push_back(elapsed);
    float dt = std::min(elapsed, kMaxFrameTime);
    previous = now;
    if (!devices.window) dt = kHeadlessFrameTime;
    devices.ui->BeginFrame(dt, engine.input().pointers());
    if (benchmark) benchmark->BeforeFrame();
    if (script) script->BeforeFrame(dt);
    engine.RunFrame(dt);
    if (script) script->AfterFrame();
    if (benchmark) {
      if (!StepBenchmark(*benchmark, std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count(),
                         devices))
        return false;
      // Flight frames last 1/60 s of wall time as in a window, so the workers get the
      // time between frames that they would have when playing.
      if (oak::GameManager::instance && !oak::GameManager::instance->isInStartup)
        std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
    }
    if (counting()) ++frame;
    if (devices.window) {
      if (frame == lastFrame && !options.screenshot.empty()) WriteScreenshot(options, devices);
      if (frame == lastFrame && !options.panorama.empty()) WritePanorama(options, devices);
      devices.window->ApplyCursor(engine.input());
      if (present) devices.window->Swap();
    }
    return !(frame == lastFrame || (engine.quitRequested() && ReadyToQuit(engine, devices)));
  };
#ifdef __EMSCRIPTEN__
  oak::RunBrowserLoop(step, [&present, &presenter] { return present || !presenter.startingUp(); });
#else
  while (step()) {
  }
#endif
  if (devices.window) presenter.LogStartup();
  LogFrameTimes(frameTimes, devices.renderer->stats());
}

int Run(oak::AppOptions& options) {
  if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
  if (options.assetsDir.empty()) options.assetsDir = DefaultAssetsDir();
  oak::Log::Debugf("Assets from {}", options.assetsDir.string());
  if (!options.headless && !HasDisplay()) {
    std::fprintf(stderr,
                 "oakstone: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Run with --headless to run the game without a window, or start it under xvfb-run.\n");
    return 1;
  }
  std::unique_ptr<oak::FlightBenchmark> benchmark;
  if (options.benchmarkFlight)
    benchmark = std::make_unique<oak::FlightBenchmark>(*options.benchmarkFlight, options.seconds);
  // Started once for the whole run: every world's terrain and meshes use the same workers.
  oak::JobSystem jobs(options.threads.value_or(oak::JobSystem::DefaultWorkerCount()));
  oak::Log::Debugf("Worker threads: {}", jobs.workerCount());
  AppDevices devices = OpenDevices(options, jobs);
  oak::Engine engine(oak::EngineConfig{options.dataDir});
  oak::CheckPreferenceRanges(engine.prefs(), oak::PlayerSettings::kRanges);
  if (options.fullscreen) engine.prefs().SetFloat(oak::PlayerSettings::kFullscreen, 1);
  if (options.windowSize) engine.prefs().SetFloat(oak::PlayerSettings::kFullscreen, 0);
  engine.devices().jobs = &jobs;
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
  oak::RegisterScenes(engine, options);
  options.scene.empty() ? engine.LoadScene(0) : engine.LoadScene(options.scene);
  const auto script = oak::TestScript::FromEnvironment();
  RunLoop(options, engine, devices, script.get(), benchmark.get());
  if (script) script->Finish();
  engine.Shutdown();
  engine.devices() = {};
  if (benchmark) std::fputs(benchmark->Report(jobs.workerCount()).c_str(), stdout);
  // Said last, after every log line, so a player or a script sees it at the end.
  for (const std::string& failure : engine.failures()) std::fprintf(stderr, "oakstone: %s\n", failure.c_str());
  return engine.failures().empty() ? 0 : 1;
}

int RunProgram(int argc, char** argv) {
  oak::AppOptions options;
  if (const auto code = oak::ParseOptions(argc, argv, options)) return *code;
  if (options.benchmarkFlight) {
    // Straight ahead along +z from above the world's first chunk, level.
    options.camera = oak::CameraPose{{8.0f, oak::FlightBenchmark::kHeight, 8.0f}, 0.0f, 0.0f};
    if (options.scene.empty()) options.scene = "Game";
  }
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

}  // namespace

int main(int argc, char** argv) {
  const int code = RunProgram(argc, argv);
#ifdef __EMSCRIPTEN__
  // In the browser a return from main is only ever a stop before the loop began.
  oak::ReportStopToPage(code);
#endif
  return code;
}
