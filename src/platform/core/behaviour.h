#pragma once
// A Behaviour is game code that the frame loop calls at the engine moments:
// created (Awake), enabled (OnEnable), started once before its first update (Start),
// fixed physics step (FixedUpdate), every frame (Update), every frame after all
// updates (LateUpdate), disabled (OnDisable), application quit (OnApplicationQuit)
// and destroyed with its scene (OnDestroy).

#include <cstdint>
#include <deque>
#include <string>

#include "platform/core/task.h"

namespace oak {

class Engine;
class Scene;

class Behaviour {
 public:
  Behaviour() = default;
  virtual ~Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}

  // An inactive behaviour gets no updates and its tasks are stopped, as a deactivated
  // scene object's would be. Changing the state calls OnEnable or OnDisable; a behaviour
  // added inactive gets its Awake on its first activation.
  bool isActive() const { return active_; }
  void SetActive(bool active);

  // Destroys this behaviour: its tasks stop, OnDisable (when active) and OnDestroy run
  // now, and it gets no further moments. Its memory lives until the end of the frame, so
  // references taken earlier in the frame stay valid.
  void Destroy();
  bool isDestroyed() const { return destroyed_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The name, or the type's name when none was given; used in log lines.
  std::string DisplayName() const;

  // Valid once the behaviour belongs to a scene (from Awake on, not in the constructor).
  Engine& engine() const;
  Scene& scene() const;

  // Starts a frame task owned by this behaviour: its first step has run when the routine
  // was called, later steps run after the updates of each following frame, and it ends
  // when the behaviour is destroyed or deactivated, or when StopAllTasks is called.
  // An inactive or destroyed behaviour refuses the task with a warning.
  void StartTask(Task task);
  void StopAllTasks();
  // Tasks that have not finished yet.
  int RunningTaskCount() const;

 private:
  friend class Scene;
  friend class Engine;

  struct OwnedTask {
    Task task;
    int64_t startFrame = 0;  // a task does not resume in the frame that started it
    bool stopped = false;    // stopped while running; dropped when its step returns
  };

  void TickTasks(double now, int64_t frame);

  Engine* engine_ = nullptr;
  Scene* scene_ = nullptr;
  std::string name_;
  bool active_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  // A deque keeps a running task where it is when a step starts another task.
  std::deque<OwnedTask> tasks_;
  int runningTask_ = -1;  // index into tasks_ of the step now running, or -1
};

}  // namespace oak
