/*
 * Implements the activation state of a behaviour and the frame tasks it owns. Calls into game code
 * go through a guard that turns exceptions into log warnings. SetActive drives Awake, OnEnable and
 * OnDisable, while the engine calls TickTasks once per frame. A task step may itself start or stop
 * tasks, so runningTask_ and the stopped flag keep the list stable until the pass ends.
 */
#include "platform/core/behaviour.h"

#include <cassert>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include <cxxabi.h>

#include "platform/core/detail/call_moment.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace oak {
namespace detail {

void LogCurrentException(const Behaviour& behaviour, std::string_view where) {
  try {
    // Rethrowing the exception in flight lets one function sort out its type for each catch block
    // that calls it.
    throw;
  } catch (const std::exception& e) {
    Log::Warningf("Exception in {}.{}: {}", behaviour.DisplayName(), where, e.what());
  } catch (...) {
    Log::Warningf("Exception in {}.{}: unknown exception", behaviour.DisplayName(), where);
  }
}

void CallMoment(Behaviour& behaviour, Moment moment, std::string_view momentName) {
  try {
    (behaviour.*moment)();
  } catch (...) {
    LogCurrentException(behaviour, momentName);
  }
}

}  // namespace detail

std::string Behaviour::DisplayName() const {
  if (!name_.empty()) return name_;
  int status = 0;
  const char* mangled = typeid(*this).name();
  // __cxa_demangle returns a malloc'ed buffer, hence the free deleter. If it fails, the mangled
  // name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

Engine& Behaviour::engine() const {
  assert(engine_ && "engine() is only valid once the behaviour belongs to a scene (Awake on)");
  return *engine_;
}

Scene& Behaviour::scene() const {
  assert(scene_ && "scene() is only valid once the behaviour belongs to a scene (Awake on)");
  return *scene_;
}

void Behaviour::SetActive(bool active) {
  if (destroyed_ || active_ == active) return;
  active_ = active;
  // Outside a scene only the flag changes, and no moment runs.
  if (!scene_) return;
  if (active) {
    if (!awakened_) {
      // Set before the call, so an Awake that throws or toggles the state is not run a second
      // time.
      awakened_ = true;
      detail::CallMoment(*this, &Behaviour::Awake, "Awake");
    }
    // Awake may have deactivated or destroyed it again.
    if (active_ && !destroyed_) detail::CallMoment(*this, &Behaviour::OnEnable, "OnEnable");
  } else {
    // Tasks stop before OnDisable runs, and StartTask refuses new ones there because active_ is
    // already false.
    StopAllTasks();
    if (awakened_) detail::CallMoment(*this, &Behaviour::OnDisable, "OnDisable");
  }
}

void Behaviour::Destroy() {
  if (scene_) {
    scene_->Destroy(*this);
  } else {
    destroyed_ = true;
  }
}

void Behaviour::StartTask(Task task) {
  // The routine's first step already ran when it was called; a wait it asked for counts
  // from the time of this frame.
  if (engine_) task.Stamp(engine_->time().time);
  try {
    // The first step ran before this behaviour owned the task, so its exception surfaces only
    // here.
    task.RethrowStartError();
  } catch (...) {
    detail::LogCurrentException(*this, "StartTask");
    return;
  }
  // A routine that finished in its first step needs no owner, so even an inactive behaviour gives
  // no warning for it.
  if (task.done()) return;
  if (destroyed_ || !active_ || !scene_) {
    Log::Warningf("Task of {} not started: the behaviour is {}", DisplayName(),
                  destroyed_ ? "destroyed" : (scene_ ? "inactive" : "not in a scene"));
    return;
  }
  tasks_.push_back({std::move(task), engine_->time().frameCount, false});
}

void Behaviour::StopAllTasks() {
  for (size_t i = 0; i < tasks_.size(); ++i) {
    // A coroutine cannot be destroyed from inside its own step; that one is dropped
    // as soon as the step returns.
    if (int(i) == runningTask_) {
      tasks_[i].stopped = true;
    } else {
      // The slot is emptied, not erased, so that runningTask_ and the indices of a pass in
      // progress stay right.
      tasks_[i].task = Task{};
    }
  }
  if (runningTask_ < 0) tasks_.clear();
}

int Behaviour::RunningTaskCount() const {
  int n = 0;
  for (const auto& t : tasks_) n += !t.stopped && !t.task.done();
  return n;
}

void Behaviour::TickTasks(double now, int64_t frame) {
  // Tasks started by a step of this pass run their next step in the next frame.
  const size_t count = tasks_.size();
  // The state is tested before each step, since the previous one may have deactivated or destroyed
  // the behaviour.
  for (size_t i = 0; i < count && active_ && !destroyed_; ++i) {
    OwnedTask& owned = tasks_[i];
    // A task started in Update of frame 10 is skipped by that frame's pass and first ticked in
    // frame 11.
    if (owned.stopped || owned.startFrame == frame || owned.task.done()) continue;
    runningTask_ = int(i);
    try {
      owned.task.Tick(now);
    } catch (...) {
      detail::LogCurrentException(*this, "task");
    }
    runningTask_ = -1;
  }
  std::erase_if(tasks_, [](const OwnedTask& t) { return t.stopped || t.task.done(); });
}

}  // namespace oak
