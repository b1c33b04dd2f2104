/*
 * Drives the game loop: it keeps the clock, swaps scenes and calls the moments of the active
 * scene's behaviours stage by stage. Scene loads and shutdowns requested during a frame are only
 * recorded, then carried out at a fixed point, so no stage loses the scene it is walking. Stages
 * take the behaviour count at their start and go by index, which lets game code add behaviours
 * meanwhile. Destroyed ones are skipped until the sweep at the end of the frame.
 */
#include "platform/core/engine.h"

#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "platform/core/detail/call_moment.h"
#include "platform/core/log.h"

namespace oak {
namespace {

EngineConfig PrepareDataDir(EngineConfig config) {
  if (config.dataDir.empty()) return config;
  std::error_code error;
  std::filesystem::create_directories(config.dataDir, error);
  if (error)
    throw std::runtime_error(
        fmt::format("Could not create the data folder {}: {}", config.dataDir.string(), error.message()));
  return config;
}

std::filesystem::path PreferencesFile(const EngineConfig& config) {
  if (!config.persistPreferences || config.dataDir.empty()) return {};
  return config.dataDir / "preferences.json";
}

}  // namespace

// config_ is declared before prefs_, so the data folder exists by the time the preference store
// gets its path. Keep that order.
Engine::Engine(EngineConfig config) : config_(PrepareDataDir(std::move(config))), prefs_(PreferencesFile(config_)) {}

Engine::~Engine() {
  // An exception leaving RunFrame, for example from onDraw, would leave this flag set, and
  // Shutdown would then only postpone itself.
  inFrame_ = false;
  Shutdown();
}

void Engine::RegisterScene(std::string name, int buildIndex, SceneFactory factory) {
  if (scenesByIndex_.contains(buildIndex))
    throw std::invalid_argument(fmt::format("A scene with build index {} is already registered", buildIndex));
  for (const auto& [index, entry] : scenesByIndex_)
    if (entry.name == name) throw std::invalid_argument(fmt::format("Scene \"{}\" is already registered", name));
  scenesByIndex_.emplace(buildIndex, SceneEntry{std::move(name), buildIndex, std::move(factory)});
}

int Engine::IndexOf(std::string_view name) const {
  for (const auto& [index, entry] : scenesByIndex_)
    if (entry.name == name) return index;
  throw std::invalid_argument(fmt::format("Scene \"{}\" is not registered", name));
}

// IndexOf throws before the assignment, so an unknown name leaves an earlier request in place.
void Engine::LoadScene(std::string_view name) { pendingScene_ = IndexOf(name); }

void Engine::LoadScene(int buildIndex) {
  if (!scenesByIndex_.contains(buildIndex))
    throw std::invalid_argument(fmt::format("No scene has build index {}", buildIndex));
  pendingScene_ = buildIndex;
}

void Engine::SwitchScene() {
  const SceneEntry& entry = scenesByIndex_.at(*pendingScene_);
  // Cleared before any game code runs, so a LoadScene from the old scene's teardown or the new
  // scene's factory is kept for the next frame.
  pendingScene_.reset();
  DestroyScene();
  scene_ = std::make_unique<Scene>(*this, entry.name, entry.buildIndex);
  Log::Debugf("Loading scene {}", entry.name);
  try {
    if (entry.factory) entry.factory(*scene_);
  } catch (const std::exception& e) {
    // The scene stays active with whatever the factory had added before it threw.
    Log::Warningf("Exception while building scene {}: {}", entry.name, e.what());
  }
}

void Engine::DestroyScene() {
  if (!scene_) return;
  // Teardown runs while scene_ is still set, so activeScene() keeps returning this scene during
  // its last moments.
  scene_->Teardown();
  scene_.reset();
}

void Engine::RunFrame(float deltaTime) {
  if (shutDown_) return;
  inFrame_ = true;
  // A negative or NaN frame time would run the clock backwards.
  if (!(deltaTime >= 0)) deltaTime = 0;
  time_.deltaTime = deltaTime;
  time_.time += deltaTime;
  ++time_.frameCount;

  if (pendingScene_) SwitchScene();
  RunFixedSteps();
  RunUpdates();
  RunTasks();
  RunLateUpdates();
  if (onDraw) onDraw();

  // Freed only now, because the stages above hold references to behaviours that may be destroyed
  // during their own moment.
  if (scene_) scene_->Sweep();
  input_.BeginFrame();
  inFrame_ = false;
  // inFrame_ must already be false here, or Shutdown would defer once more.
  if (shutdownPending_) Shutdown();
}

void Engine::ForEachStarted(void (Behaviour::*moment)(), const char* name) {
  if (!scene_) return;
  Scene& scene = *scene_;
  // Behaviours added by this stage wait for the next frame.
  const size_t count = scene.behaviours_.size();
  for (size_t i = 0; i < count; ++i) {
    // Looked up afresh each round, as a moment may add behaviours to the container.
    Behaviour& b = *scene.behaviours_[i];
    if (!b.destroyed_ && b.active_ && b.started_) detail::CallMoment(b, moment, name);
  }
}

// Steps until less than one step of time is left. With time at 0.05 and fixedTime at 0, two steps
// reach 0.04, and the remaining 0.01 counts toward the next frame.
void Engine::RunFixedSteps() {
  const double step = FrameTime::kFixedDeltaTime;
  const float frameDelta = time_.deltaTime;
  // Inside a fixed step deltaTime is the step's length, so movement code reads the same
  // value in FixedUpdate as the physics uses.
  while (time_.fixedTime + step <= time_.time) {
    time_.fixedTime += step;
    time_.deltaTime = FrameTime::kFixedDeltaTime;
    ForEachStarted(&Behaviour::FixedUpdate, "FixedUpdate");
    if (onFixedStep) onFixedStep(FrameTime::kFixedDeltaTime);
  }
  time_.deltaTime = frameDelta;
}

void Engine::RunUpdates() {
  if (!scene_) return;
  Scene& scene = *scene_;
  const size_t count = scene.behaviours_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour& b = *scene.behaviours_[i];
    if (b.destroyed_ || !b.active_ || b.started_) continue;
    // Set before the call, so a Start that throws is not repeated and the behaviour still gets its
    // updates.
    b.started_ = true;
    detail::CallMoment(b, &Behaviour::Start, "Start");
  }
  // A separate pass, so every Start of this frame has run before the first Update.
  ForEachStarted(&Behaviour::Update, "Update");
}

void Engine::RunTasks() {
  if (!scene_) return;
  Scene& scene = *scene_;
  const size_t count = scene.behaviours_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour& b = *scene.behaviours_[i];
    // Tasks do not depend on started_, so one begun by a behaviour added during the updates can
    // tick before that behaviour's Start.
    if (!b.destroyed_ && b.active_ && !b.tasks_.empty()) b.TickTasks(time_.time, time_.frameCount);
  }
}

void Engine::RunLateUpdates() { ForEachStarted(&Behaviour::LateUpdate, "LateUpdate"); }

void Engine::Shutdown() {
  if (shutDown_) return;
  quitRequested_ = true;
  if (inFrame_) {
    shutdownPending_ = true;
    return;
  }
  // Set before the quit moments, so a Shutdown called from one of them returns at once.
  shutDown_ = true;
  pendingScene_.reset();
  if (scene_) {
    Scene& scene = *scene_;
    const size_t count = scene.behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
      Behaviour& b = *scene.behaviours_[i];
      // A behaviour that never had its Awake gets no quit moment either.
      if (!b.destroyed_ && b.active_ && b.awakened_)
        detail::CallMoment(b, &Behaviour::OnApplicationQuit, "OnApplicationQuit");
    }
  }
  DestroyScene();
}

}  // namespace oak
