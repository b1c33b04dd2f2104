#pragma once
// A pool of worker threads started once and kept for the life of the program, fed by one
// first-in first-out queue. A job is a pure function: it owns copies of what it reads and
// hands back what it made through its handle; nothing it touches is shared with the main
// thread while it runs.
//
// With no workers (`--threads 0`, or a build without threads) nothing runs in the
// background: a job runs on the main thread when its result is first asked for, so the
// program does the same work in the same order, one thing at a time.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// Browser builds without pthreads have no threads at all; the pool is then always inline.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define OAK_JOBS_HAVE_THREADS 0
#else
#define OAK_JOBS_HAVE_THREADS 1
#include <thread>
#endif

namespace oak {

class JobSystem;

namespace jobs_detail {

// The life of a job: queued -> running -> done, or queued -> cancelled. Whoever moves it
// out of queued (a worker, or the thread that wants its result) runs it.
enum class JobState : int { Queued, Running, Done, Cancelled };

class JobBase {
 public:
  virtual ~JobBase() = default;
  // Runs the job if nobody has claimed it yet; `worker` is the index of the running
  // thread's scratch memory (0 the main thread, 1.. the workers).
  bool TryRun(unsigned worker);
  bool TryCancel();
  JobState state() const { return state_.load(std::memory_order_acquire); }
  // Blocks until a job that is running is done.
  void WaitWhileRunning() const;
  // The same, but only until deadline; true when the job is no longer running.
  bool WaitWhileRunningUntil(std::chrono::steady_clock::time_point deadline) const;

 protected:
  virtual void Execute(unsigned worker) = 0;
  // Frees what a cancelled job captured, without waiting for the queue to reach it.
  virtual void Discard() = 0;

 private:
  std::atomic<JobState> state_{JobState::Queued};
};

template <typename T>
class Job final : public JobBase {
 public:
  explicit Job(std::function<T(unsigned)> work) : work_(std::move(work)) {}
  std::optional<T> result;
  std::exception_ptr error;

 private:
  void Execute(unsigned worker) override {
    try {
      result.emplace(work_(worker));
    } catch (...) {
      error = std::current_exception();
    }
    work_ = nullptr;  // the copies it captured go with it
  }
  void Discard() override { work_ = nullptr; }
  std::function<T(unsigned)> work_;
};

}  // namespace jobs_detail

// The result of one submitted job. Dropping the handle of a job that has not started
// cancels it; dropping it while the job runs waits for the job to end, so that no job
// outlives its owner (or what the owner will change next, such as the noise seed).
template <typename T>
class JobHandle {
 public:
  JobHandle() = default;
  JobHandle(JobHandle&&) noexcept = default;
  JobHandle& operator=(JobHandle&& other) noexcept {
    Cancel();
    job_ = std::move(other.job_);
    return *this;
  }
  ~JobHandle() { Cancel(); }

  bool valid() const { return job_ != nullptr; }
  // True once the result can be taken without waiting (never true for an inline pool's
  // job before Take runs it).
  bool ready() const { return job_ && job_->state() == jobs_detail::JobState::Done; }
  // The result: runs the job here if no worker has started it, else waits for it. Throws
  // what the job threw. The handle is empty afterwards.
  T Take() {
    std::shared_ptr<jobs_detail::Job<T>> job = std::move(job_);
    job->TryRun(0);
    job->WaitWhileRunning();
    // Moved out: a worker may still hold the job and free it later, and must then find
    // nothing the caller still uses.
    if (std::exception_ptr error = std::move(job->error)) std::rethrow_exception(error);
    return std::move(*job->result);
  }
  void Cancel() {
    if (job_ && !job_->TryCancel()) job_->WaitWhileRunning();
    job_.reset();
  }
  // Runs the job here (slot 0) if no worker has started it, and never waits for one that
  // has, so that a thread with time to spare can take work off a busy pool. True when it
  // ran here; the result then waits in the handle for Take.
  bool RunHereIfQueued() { return job_ && job_->TryRun(0); }
  // True while a worker runs the job (Take would wait for it).
  bool running() const { return job_ && job_->state() == jobs_detail::JobState::Running; }
  // Waits for a job a worker is running, but only until deadline, so that a thread with a
  // time budget can give up and come back; true once it is done.
  bool WaitUntilDone(std::chrono::steady_clock::time_point deadline) const {
    return job_ && job_->WaitWhileRunningUntil(deadline) && ready();
  }

 private:
  friend class JobSystem;
  explicit JobHandle(std::shared_ptr<jobs_detail::Job<T>> job) : job_(std::move(job)) {}
  std::shared_ptr<jobs_detail::Job<T>> job_;
};

// Urgent jobs (the meshes a frame is about to adopt) are started before every normal one
// (terrain of what is asked for), and those before every background one (terrain of what
// will be asked for soon); within a priority, in the order submitted.
enum class JobPriority { Urgent, Normal, Background };

class JobSystem {
 public:
  // The threads this process may run on (its CPU affinity) less one for the main thread,
  // at least one; 0 where there are no threads.
  static unsigned DefaultWorkerCount();

  // workers 0 runs every job on the main thread.
  explicit JobSystem(unsigned workers);
  ~JobSystem();
  JobSystem(const JobSystem&) = delete;
  JobSystem& operator=(const JobSystem&) = delete;

  unsigned workerCount() const { return unsigned(workers_.size()); }
  // Scratch slots a job may index by its worker argument: the main thread and each worker.
  unsigned slotCount() const { return workerCount() + 1; }

  // work(worker) runs once, on a worker or on the thread that takes the result.
  template <typename F>
  auto Submit(F&& work, JobPriority priority = JobPriority::Normal) -> JobHandle<std::invoke_result_t<F&, unsigned>> {
    using T = std::invoke_result_t<F&, unsigned>;
    auto job = std::make_shared<jobs_detail::Job<T>>(std::function<T(unsigned)>(std::forward<F>(work)));
    if (!workers_.empty()) Enqueue(job, priority);
    return JobHandle<T>(std::move(job));
  }

  // Moves a job that has not started up to `priority` (never down): it then starts in
  // turn with the jobs of that priority.
  template <typename T>
  void Raise(const JobHandle<T>& handle, JobPriority priority) {
    if (handle.job_ && !workers_.empty() && handle.job_->state() == jobs_detail::JobState::Queued)
      Enqueue(handle.job_, priority);
  }

  // Runs queued jobs on the calling thread (the main thread, slot 0) until the queue is
  // empty or `until` says stop; lets the main thread help while it would otherwise wait.
  void Help(const std::function<bool()>& until);

 private:
  void Enqueue(std::shared_ptr<jobs_detail::JobBase> job, JobPriority priority);
  std::shared_ptr<jobs_detail::JobBase> Pop(bool wait);
  void WorkerLoop(unsigned worker);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<jobs_detail::JobBase>> urgent_;
  std::deque<std::shared_ptr<jobs_detail::JobBase>> normal_;
  std::deque<std::shared_ptr<jobs_detail::JobBase>> background_;
  bool stopping_ = false;
#if OAK_JOBS_HAVE_THREADS
  std::vector<std::thread> workers_;
#else
  std::vector<int> workers_;  // always empty
#endif
};

}  // namespace oak
