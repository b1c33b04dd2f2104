#pragma once
// A Behaviour is game code that the frame loop calls at the engine moments:
// created (Awake), enabled (OnEnable), started once before its first update (Start),
// fixed physics step (FixedUpdate), every frame (Update), every frame after all
// updates (LateUpdate), disabled (OnDisable), application quit (OnApplicationQuit)
// and destroyed with its scene (OnDestroy).

#include <string>
#include <vector>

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
  // scene object's would be. Changing the state calls OnEnable or OnDisable.
  bool isActive() const { return active_; }
  void SetActive(bool active);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  Engine& engine() const { return *engine_; }
  Scene& scene() const { return *scene_; }

  // Starts a frame task owned by this behaviour: its first step runs now, later steps
  // after the updates of each frame, and it ends when the behaviour is destroyed or
  // deactivated, or when StopAllTasks is called.
  void StartTask(Task task);
  void StopAllTasks();

 private:
  friend class Scene;
  friend class Engine;

  Engine* engine_ = nullptr;
  Scene* scene_ = nullptr;
  std::string name_;
  bool active_ = true;
  bool started_ = false;
  bool destroyed_ = false;
  std::vector<Task> tasks_;
};

}  // namespace oak
