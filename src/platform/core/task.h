#pragma once
// Frame tasks: C++20 coroutines that do a step, then yield until the next frame
// (`co_await NextFrame{}`) or until a wait in seconds has passed
// (`co_await WaitSeconds{0.008f}`). The frame loop resumes them after every update
// and before the late updates. A Task owns its coroutine frame: destroying the Task
// (with the behaviour that started it) ends the routine where it stands.

#include <coroutine>
#include <exception>
#include <utility>

namespace oak {

struct NextFrame {};
struct WaitSeconds {
  float seconds = 0;
};

class Task {
 public:
  struct promise_type {
    // A wait asked for by the last step, turned into a resume time by Stamp().
    float pendingWait = 0;
    bool hasPendingWait = false;
    double resumeAt = 0;
    std::exception_ptr error;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    // Tasks run their first step as soon as they are started, as the engine's did.
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(NextFrame) {
      hasPendingWait = false;
      resumeAt = 0;
      return {};
    }
    std::suspend_always await_transform(WaitSeconds w) {
      pendingWait = w.seconds;
      hasPendingWait = true;
      return {};
    }
  };

  Task() = default;
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool valid() const { return bool(handle_); }
  bool done() const { return !handle_ || handle_.done(); }

  // Fixes the resume time of a wait the last step asked for; `now` is the time of the
  // frame in which that step ran. The scheduler stamps a task when it adopts it and
  // after every resume.
  void Stamp(double now) {
    if (!handle_) return;
    auto& promise = handle_.promise();
    if (promise.hasPendingWait) {
      promise.resumeAt = now + promise.pendingWait;
      promise.hasPendingWait = false;
    }
  }

  // Called once per frame by the scheduler with the frame's time since start. Resumes the
  // routine unless it waits for a later time (so a wait of s seconds resumes in the first
  // frame at or after s), then stamps it. An error the routine raised is rethrown, after
  // which the task is done.
  void Tick(double now) {
    if (done()) return;
    auto& promise = handle_.promise();
    if (now < promise.resumeAt) return;
    promise.resumeAt = 0;
    handle_.resume();
    Stamp(now);
    if (promise.error) std::rethrow_exception(std::exchange(promise.error, nullptr));
  }

  // An error raised in the first step (before the first suspension).
  void RethrowStartError() {
    if (handle_ && handle_.promise().error) std::rethrow_exception(std::exchange(handle_.promise().error, nullptr));
  }

 private:
  explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace oak
