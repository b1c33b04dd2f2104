#pragma once
// The frame loop. One frame, in this order:
//   0. the clock advances by the frame time,
//   1. a pending scene load replaces the current scene,
//   2. fixed physics steps of 0.02 s, as many as the elapsed time asks (FixedUpdate of
//      started behaviours, then onFixedStep),
//   3. Start of behaviours that have not started, then every Update,
//   4. frame tasks,
//   5. every LateUpdate,
//   6. drawing,
//   7. behaviours destroyed during the frame are freed and this frame's input edges
//      and axes are forgotten.
// Only active behaviours get moments, in the order they were added. The window layer
// (or the headless frame driver) feeds input between frames and calls RunFrame; input
// fed before a RunFrame is what that frame sees.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/preferences.h"
#include "platform/core/scene.h"

namespace oak {

// clang-format off
namespace gfx { class Renderer; }
namespace audio { class AudioDevice; }
namespace physics { class PhysicsWorld; }
namespace ui { class UiLayer; }
// clang-format on
class Services;
class JobSystem;

// The devices the app opened. Any of them may be null (headless runs, tests); game
// code that needs one checks for it.
struct Devices {
  gfx::Renderer* renderer = nullptr;
  audio::AudioDevice* audio = nullptr;
  physics::PhysicsWorld* physics = nullptr;
  ui::UiLayer* ui = nullptr;
  Services* services = nullptr;
  JobSystem* jobs = nullptr;  // worker threads; null runs chunk work inline
};

struct FrameTime {
  static constexpr float kFixedDeltaTime = 0.02f;
  float deltaTime = 0;     // seconds of the current frame
  double time = 0;         // seconds since start, at the current frame
  int64_t frameCount = 0;  // frames begun so far, the current one included
  double fixedTime = 0;    // time reached by the fixed steps
};

struct EngineConfig {
  std::filesystem::path dataDir;   // persistent-data folder; created if missing
  bool persistPreferences = true;  // false keeps preferences in memory (tests)
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const FrameTime& time() const { return time_; }
  Input& input() { return input_; }
  PreferenceStore& prefs() { return prefs_; }
  const std::filesystem::path& dataDir() const { return config_.dataDir; }
  Devices& devices() { return devices_; }

  void RegisterScene(std::string name, int buildIndex, SceneFactory factory);
  // Both load between frames; the last request of a frame wins. Unknown names or
  // indices throw std::invalid_argument.
  void LoadScene(std::string_view name);
  void LoadScene(int buildIndex);
  Scene* activeScene() { return scene_.get(); }
  int SceneCount() const { return int(scenesByIndex_.size()); }

  // Runs one frame with the given frame time in seconds. The app should clamp a long
  // stall before passing it, as every 0.02 s of it becomes a fixed step.
  void RunFrame(float deltaTime);

  // Asks the loop to stop after the current frame; Shutdown runs the quit moments.
  void Quit() { quitRequested_ = true; }
  // Takes back a quit request before the loop acted on it.
  void CancelQuit() { quitRequested_ = false; }
  // Problems the game could not mend and that must outlive it (a world that would not
  // open, changes that could not be saved): the app prints them and exits non-zero.
  void ReportFailure(std::string message) { failures_.push_back(std::move(message)); }
  const std::vector<std::string>& failures() const { return failures_; }
  bool quitRequested() const { return quitRequested_; }
  // Runs OnApplicationQuit of every active behaviour, then destroys the scene
  // (OnDisable, OnDestroy). Idempotent; called from inside a frame it takes effect when
  // the frame ends. The destructor calls it. Frames after it do nothing.
  void Shutdown();
  bool isShutDown() const { return shutDown_; }

  // Drawing stage of the frame, set by the app (null when nothing draws).
  std::function<void()> onDraw;
  // The physics step, run after the FixedUpdates of every fixed step with the step's
  // length in seconds (null when nothing simulates).
  std::function<void(float)> onFixedStep;

 private:
  struct SceneEntry {
    std::string name;
    int buildIndex;
    SceneFactory factory;
  };
  int IndexOf(std::string_view name) const;
  void SwitchScene();
  void DestroyScene();
  void RunFixedSteps();
  void RunUpdates();
  void RunTasks();
  void RunLateUpdates();
  // Calls a moment on every active, started, live behaviour present when the stage begins.
  void ForEachStarted(void (Behaviour::*moment)(), const char* name);

  EngineConfig config_;
  FrameTime time_;
  Input input_;
  PreferenceStore prefs_;
  Devices devices_;
  std::map<int, SceneEntry> scenesByIndex_;
  std::unique_ptr<Scene> scene_;
  std::optional<int> pendingScene_;
  std::vector<std::string> failures_;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  bool inFrame_ = false;
  bool shutdownPending_ = false;
};

}  // namespace oak
