/*
 * Owns a scene's behaviours from adoption until they are freed. Destroy ends a behaviour's tasks,
 * runs its closing moments and marks it; Sweep frees it later, so pointers to it stay valid until
 * then. Teardown runs the same moments for all that are still alive but frees nothing, which is
 * left to the destructor.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <cassert>

#include "platform/core/detail/call_moment.h"

namespace oak {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // Coroutine locals may refer to any behaviour of the scene, so every task ends before
  // the first behaviour is freed.
  for (auto& b : behaviours_) b->StopAllTasks();
  behaviours_.clear();
}

void Scene::Adopt(std::unique_ptr<Behaviour> behaviour, bool active) {
  Behaviour& b = *behaviour;
  b.engine_ = &engine_;
  b.scene_ = this;
  b.active_ = false;
  // Listed before SetActive runs its moments, so an Awake that searches the scene can find it. If
  // Awake adds more behaviours, b stays valid, because a growing vector moves only the
  // unique_ptrs.
  behaviours_.push_back(std::move(behaviour));
  if (active) b.SetActive(true);
}

void Scene::OrderBy(const std::function<int(const Behaviour&)>& rank) {
  std::vector<std::pair<int, size_t>> keys;
  keys.reserve(behaviours_.size());
  // All ranks are computed before the first pointer moves, so a throwing rank leaves behaviours_
  // intact. Ranks 2, 0, 2 give the index order 1, 0, 2.
  for (size_t i = 0; i < behaviours_.size(); ++i) keys.emplace_back(rank(*behaviours_[i]), i);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::unique_ptr<Behaviour>> ordered;
  ordered.reserve(behaviours_.size());
  for (const auto& key : keys) ordered.push_back(std::move(behaviours_[key.second]));
  behaviours_ = std::move(ordered);
}

Behaviour* Scene::FindByName(std::string_view name) const {
  for (const auto& b : behaviours_)
    if (!b->isDestroyed() && b->name() == name) return b.get();
  return nullptr;
}

void Scene::Destroy(Behaviour& b) {
  assert(b.scene_ == this && "Destroy of a behaviour that belongs to another scene");
  if (b.destroyed_) return;
  b.StopAllTasks();
  if (b.active_ && b.awakened_) detail::CallMoment(b, &Behaviour::OnDisable, "OnDisable");
  // Set between the two moments: OnDisable still sees a live behaviour, while during OnDestroy
  // searches skip it and a second Destroy returns at once.
  b.destroyed_ = true;
  if (b.awakened_) detail::CallMoment(b, &Behaviour::OnDestroy, "OnDestroy");
  needsSweep_ = true;
}

void Scene::Teardown() {
  // Behaviours added by these moments belong to a dying scene and are freed with it.
  const size_t count = behaviours_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour& b = *behaviours_[i];
    if (b.destroyed_) continue;
    b.StopAllTasks();
    if (b.active_ && b.awakened_) detail::CallMoment(b, &Behaviour::OnDisable, "OnDisable");
  }
  // A second pass, so that this teardown runs every OnDisable before its first OnDestroy.
  // destroyed_ is checked again because a moment may have destroyed another behaviour meanwhile.
  for (size_t i = 0; i < count; ++i) {
    Behaviour& b = *behaviours_[i];
    if (b.destroyed_) continue;
    b.destroyed_ = true;
    if (b.awakened_) detail::CallMoment(b, &Behaviour::OnDestroy, "OnDestroy");
  }
}

void Scene::Sweep() {
  if (!needsSweep_) return;
  needsSweep_ = false;
  std::erase_if(behaviours_, [](const std::unique_ptr<Behaviour>& b) {
    if (!b->destroyed_) return false;
    // Ends any task that OnDestroy started after Destroy had already stopped the others.
    b->StopAllTasks();
    return true;
  });
}

}  // namespace oak
