#include "platform/core/jobs.h"

#include <algorithm>

#if OAK_JOBS_HAVE_THREADS && defined(__linux__)
#include <sched.h>
#endif

namespace oak {

namespace jobs_detail {

bool JobBase::TryRun(unsigned worker) {
  JobState expected = JobState::Queued;
  if (!state_.compare_exchange_strong(expected, JobState::Running, std::memory_order_acq_rel)) return false;
  Execute(worker);
  state_.store(JobState::Done, std::memory_order_release);
  state_.notify_all();
  return true;
}

bool JobBase::TryCancel() {
  JobState expected = JobState::Queued;
  if (!state_.compare_exchange_strong(expected, JobState::Cancelled, std::memory_order_acq_rel)) return false;
  Discard();
  return true;
}

void JobBase::WaitWhileRunning() const {
  while (state_.load(std::memory_order_acquire) == JobState::Running) state_.wait(JobState::Running);
}

// An atomic wait has no timeout; a short sleep between looks leaves the core to the worker
// (with two cores, often the one this thread would otherwise spin on).
bool JobBase::WaitWhileRunningUntil(std::chrono::steady_clock::time_point deadline) const {
#if OAK_JOBS_HAVE_THREADS
  while (state_.load(std::memory_order_acquire) == JobState::Running) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
#else
  (void)deadline;  // without threads nothing runs while this thread waits
#endif
  return state_.load(std::memory_order_acquire) != JobState::Running;
}

}  // namespace jobs_detail

unsigned JobSystem::DefaultWorkerCount() {
#if !OAK_JOBS_HAVE_THREADS
  return 0;
#else
  unsigned cores = 0;
#if defined(__linux__)
  // hardware_concurrency counts every core of the machine, also those a `taskset` or a
  // container keeps this process off.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) cores = unsigned(CPU_COUNT(&set));
#endif
  if (cores == 0) cores = std::thread::hardware_concurrency();
#if defined(__EMSCRIPTEN_PTHREADS__)
  // The page starts this many web workers before main() (cmake/OakWebApp.cmake); a thread
  // beyond them would only start once the game's thread returns to the browser.
  constexpr unsigned kBrowserWorkers = 8;
  cores = std::min(cores, kBrowserWorkers + 1);
#endif
  return std::max(1u, cores > 0 ? cores - 1 : 1u);
#endif
}

JobSystem::JobSystem(unsigned workers) {
#if OAK_JOBS_HAVE_THREADS
  workers_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this, i] { WorkerLoop(i + 1); });
#else
  (void)workers;
#endif
}

JobSystem::~JobSystem() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    // Jobs nobody started are dropped; their owners have gone or will only cancel them.
    for (auto* queue : {&urgent_, &normal_, &background_}) {
      for (const auto& job : *queue) job->TryCancel();
      queue->clear();
    }
  }
  wake_.notify_all();
#if OAK_JOBS_HAVE_THREADS
  for (std::thread& worker : workers_) worker.join();
#endif
}

void JobSystem::Enqueue(std::shared_ptr<jobs_detail::JobBase> job, JobPriority priority) {
  {
    const std::lock_guard lock(mutex_);
    // A raised job stays in its old queue too; whichever copy comes first runs it and the
    // other is skipped, since only a queued job is handed out.
    auto& queue = priority == JobPriority::Urgent ? urgent_ : priority == JobPriority::Normal ? normal_ : background_;
    queue.push_back(std::move(job));
  }
  wake_.notify_one();
}

std::shared_ptr<jobs_detail::JobBase> JobSystem::Pop(bool wait) {
  std::unique_lock lock(mutex_);
  for (;;) {
    for (auto* queue : {&urgent_, &normal_, &background_}) {
      while (!queue->empty()) {
        std::shared_ptr<jobs_detail::JobBase> job = std::move(queue->front());
        queue->pop_front();
        // Cancelled jobs and those the main thread took over are skipped.
        if (job->state() == jobs_detail::JobState::Queued) return job;
      }
    }
    if (!wait || stopping_) return nullptr;
    wake_.wait(lock, [this] { return stopping_ || !urgent_.empty() || !normal_.empty() || !background_.empty(); });
  }
}

void JobSystem::WorkerLoop(unsigned worker) {
  while (const std::shared_ptr<jobs_detail::JobBase> job = Pop(true)) job->TryRun(worker);
}

void JobSystem::Help(const std::function<bool()>& until) {
  while (!until()) {
    const std::shared_ptr<jobs_detail::JobBase> job = Pop(false);
    if (!job) return;
    job->TryRun(0);
  }
}

}  // namespace oak
