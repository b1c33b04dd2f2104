#include "platform/core/jobs.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace oak {
namespace {

TEST(JobSystem, ResultsComeBackFromEveryWorkerSlot) {
  for (const unsigned workers : {0u, 1u, 3u}) {
    JobSystem jobs(workers);
    ASSERT_EQ(jobs.workerCount(), workers);
    std::vector<JobHandle<std::pair<int, unsigned>>> handles;
    for (int i = 0; i < 200; ++i) handles.push_back(jobs.Submit([i](unsigned slot) { return std::pair{i * i, slot}; }));
    for (int i = 0; i < 200; ++i) {
      const auto [value, slot] = handles[size_t(i)].Take();
      EXPECT_EQ(value, i * i);
      EXPECT_LT(slot, jobs.slotCount());
      EXPECT_FALSE(handles[size_t(i)].valid());
    }
  }
}

TEST(JobSystem, WithoutWorkersAJobRunsOnTheMainThreadWhenTaken) {
  JobSystem jobs(0);
  std::vector<int> order;
  auto first = jobs.Submit([&order](unsigned) {
    order.push_back(1);
    return 0;
  });
  auto second = jobs.Submit([&order](unsigned) {
    order.push_back(2);
    return 0;
  });
  EXPECT_TRUE(order.empty());
  EXPECT_FALSE(second.ready());
  const auto caller = std::this_thread::get_id();
  auto where = jobs.Submit([](unsigned slot) { return std::pair{std::this_thread::get_id(), slot}; });
  EXPECT_EQ(where.Take(), std::pair(caller, 0u));
  second.Take();
  first.Take();
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST(JobSystem, AnErrorReachesWhoeverTakesTheResult) {
  for (const unsigned workers : {0u, 2u}) {
    JobSystem jobs(workers);
    auto failing = jobs.Submit([](unsigned) -> int { throw std::runtime_error("no terrain"); });
    EXPECT_THROW(
        {
          try {
            failing.Take();
          } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "no terrain");
            throw;
          }
        },
        std::runtime_error);
  }
}

// Holds the pool's one worker in a job until Release, so that what is submitted meanwhile
// stays queued.
class BusyWorker {
 public:
  explicit BusyWorker(JobSystem& jobs) {
    std::shared_future<void> gate = open_.get_future().share();
    job_ = jobs.Submit([gate, this](unsigned) {
      running_ = true;
      gate.wait();
      return 0u;
    });
    while (!running_) std::this_thread::yield();
  }
  void Open() {
    if (!opened_) open_.set_value();
    opened_ = true;
  }
  unsigned Release() {
    Open();
    return job_.Take();
  }
  bool RunHereIfQueued() { return job_.RunHereIfQueued(); }
  bool running() const { return job_.running(); }
  bool WaitUntilDone(std::chrono::steady_clock::time_point deadline) const { return job_.WaitUntilDone(deadline); }

 private:
  std::promise<void> open_;
  bool opened_ = false;
  std::atomic<bool> running_{false};
  JobHandle<unsigned> job_;
};

// One worker held by a gate job: what is queued behind it is either taken over by the
// main thread or cancelled by dropping its handle, and a cancelled job never runs.
TEST(JobSystem, QueuedJobsAreTakenOverOrCancelled) {
  JobSystem jobs(1);
  BusyWorker busy(jobs);

  std::atomic<int> cancelledRuns{0};
  {
    auto dropped = jobs.Submit([&cancelledRuns](unsigned) { return ++cancelledRuns; });
  }
  auto takenOver = jobs.Submit([](unsigned slot) { return slot; });
  EXPECT_EQ(takenOver.Take(), 0u) << "run by the main thread while the worker is busy";

  // Run in place without taking the result, and never waiting for a job a worker runs.
  auto inPlace = jobs.Submit([](unsigned slot) { return slot + 10; });
  EXPECT_TRUE(inPlace.RunHereIfQueued());
  EXPECT_TRUE(inPlace.ready());
  EXPECT_FALSE(inPlace.RunHereIfQueued()) << "a job runs once";
  EXPECT_EQ(inPlace.Take(), 10u);
  EXPECT_FALSE(busy.RunHereIfQueued());

  EXPECT_EQ(busy.Release(), 0u);
  // The worker skips the cancelled job and goes on with what follows it.
  auto after = jobs.Submit([](unsigned slot) { return slot; });
  while (!after.ready()) std::this_thread::yield();
  EXPECT_EQ(after.Take(), 1u);
  EXPECT_EQ(cancelledRuns, 0);
}

// A job a worker runs is waited for only until the deadline; once it is done the wait
// ends at once, whatever the deadline.
TEST(JobSystem, AWaitForARunningJobEndsAtItsDeadline) {
  JobSystem jobs(1);
  BusyWorker busy(jobs);
  EXPECT_TRUE(busy.running());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(busy.WaitUntilDone(start + std::chrono::milliseconds(5)));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
  busy.Open();
  EXPECT_TRUE(busy.WaitUntilDone(std::chrono::steady_clock::now() + std::chrono::hours(1)));
  EXPECT_FALSE(busy.running());
  EXPECT_EQ(busy.Release(), 0u);
}

TEST(JobSystem, JobsStartByPriorityAndARaisedJobMovesUp) {
  JobSystem jobs(1);
  BusyWorker busy(jobs);
  std::mutex mutex;
  std::vector<int> order;
  const auto record = [&](int id) {
    return [&, id](unsigned) {
      const std::lock_guard lock(mutex);
      order.push_back(id);
      return id;
    };
  };
  auto background = jobs.Submit(record(1), JobPriority::Background);
  auto normal = jobs.Submit(record(2));
  auto raised = jobs.Submit(record(3), JobPriority::Background);
  auto urgent = jobs.Submit(record(4), JobPriority::Urgent);
  jobs.Raise(raised, JobPriority::Normal);
  // Never down: it stays where it was raised to.
  jobs.Raise(raised, JobPriority::Background);
  busy.Release();
  for (auto* job : {&background, &normal, &raised, &urgent})
    while (!job->ready()) std::this_thread::yield();
  EXPECT_EQ(order, (std::vector<int>{4, 2, 3, 1})) << "each ran once, by priority, then in the order queued";
}

TEST(JobSystem, HelpRunsQueuedJobsOnTheCallingThread) {
  JobSystem jobs(1);
  BusyWorker busy(jobs);
  std::vector<JobHandle<unsigned>> queued;
  for (int i = 0; i < 3; ++i) queued.push_back(jobs.Submit([](unsigned slot) { return slot; }));
  jobs.Help([] { return false; });
  for (auto& job : queued) {
    EXPECT_TRUE(job.ready());
    EXPECT_EQ(job.Take(), 0u);
  }
  busy.Release();
}

// The worker count follows the CPUs this process may use, not the machine's.
TEST(JobSystem, DefaultWorkerCountFollowsTheAffinity) {
  cpu_set_t original;
  ASSERT_EQ(sched_getaffinity(0, sizeof(original), &original), 0);
  const int allowed = CPU_COUNT(&original);
  EXPECT_EQ(JobSystem::DefaultWorkerCount(), unsigned(std::max(1, allowed - 1)));
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu)
    if (CPU_ISSET(cpu, &original)) cpus.push_back(cpu);
  for (size_t count = 1; count <= cpus.size(); ++count) {
    cpu_set_t narrow;
    CPU_ZERO(&narrow);
    for (size_t i = 0; i < count; ++i) CPU_SET(cpus[i], &narrow);
    ASSERT_EQ(sched_setaffinity(0, sizeof(narrow), &narrow), 0);
    EXPECT_EQ(JobSystem::DefaultWorkerCount(), 1u) << count << " CPUs";
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof(original), &original), 0);
}

}  // namespace
}  // namespace oak
