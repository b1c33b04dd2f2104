#pragma once
// A Scene owns its behaviours. Scenes are built by factory functions registered
// with the engine under a name and a build index; loading one replaces the current
// scene between frames.

#include <functional>
#include <memory>
#include <string>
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

  // Creates a behaviour in this scene and runs its Awake (and OnEnable) at once.
  // `active = false` creates it inactive, as a template object would be.
  template <typename T, typename... Args>
  T& Add(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Adopt(std::move(owned));
    return ref;
  }

  // The first behaviour of type T, or null.
  template <typename T>
  T* Find() const {
    for (const auto& b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Engine& engine() const { return engine_; }
  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

 private:
  friend class Engine;
  void Adopt(std::unique_ptr<Behaviour> behaviour);

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

using SceneFactory = std::function<void(Scene&)>;

}  // namespace oak
