#pragma once
// A Scene owns its behaviours. Scenes are built by factory functions registered
// with the engine under a name and a build index; loading one replaces the current
// scene between frames.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/behaviour.h"

namespace oak {

class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Creates a behaviour in this scene and runs its Awake and OnEnable at once. One added
  // during a frame gets its Start and first update in the next frame.
  template <typename T, typename... Args>
  T& Add(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Adopt(std::move(owned), true);
    return ref;
  }

  // Creates a behaviour inactive, as a template object would be: no moment runs until
  // SetActive(true), which runs Awake and OnEnable.
  template <typename T, typename... Args>
  T& AddInactive(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Adopt(std::move(owned), false);
    return ref;
  }

  // Puts the behaviours in the order of `rank` (lower first, equal ranks in the order they
  // were added); every later moment, Start to OnDestroy, runs in that order. For a factory
  // that writes its scene's order in one table: call it once the scene is built, before its
  // first frame (Awake and OnEnable have already run, in add order). A rank that throws
  // leaves the order as it was.
  void OrderBy(const std::function<int(const Behaviour&)>& rank);

  // The first behaviour of type T that is not destroyed, or null. Inactive ones count.
  template <typename T>
  T* Find() const {
    for (const auto& b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b.get()); t && !b->isDestroyed()) return t;
    return nullptr;
  }

  // Every behaviour of type T that is not destroyed, in the order they were added.
  template <typename T>
  std::vector<T*> FindAll() const {
    std::vector<T*> found;
    for (const auto& b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b.get()); t && !b->isDestroyed()) found.push_back(t);
    return found;
  }

  // The first behaviour with this name that is not destroyed, or null.
  Behaviour* FindByName(std::string_view name) const;

  // Same as behaviour.Destroy(); the behaviour must belong to this scene.
  void Destroy(Behaviour& behaviour);

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Engine& engine() const { return engine_; }
  // Includes behaviours destroyed this frame (isDestroyed()) until the frame ends.
  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

 private:
  friend class Engine;
  void Adopt(std::unique_ptr<Behaviour> behaviour, bool active);
  // Runs OnDisable and OnDestroy of every behaviour that is still alive, as a scene
  // change or quit does.
  void Teardown();
  // Frees behaviours destroyed during the frame.
  void Sweep();

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  bool needsSweep_ = false;
};

using SceneFactory = std::function<void(Scene&)>;

}  // namespace oak
