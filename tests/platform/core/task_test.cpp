// Frame tasks under the loop: when waits resume, and that tasks end with their owner.
#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/frame_driver.h"
#include "platform/core/log.h"

namespace oak {
namespace {

// Sets a flag when the coroutine frame holding it is destroyed, ended or not.
struct Alive {
  // The destructor writes through this pointer, so the bool must outlive the coroutine frame. The
  // fixture's driver outlives a test's locals, so a guarded task has to end before its test
  // returns.
  bool* flag;
  explicit Alive(bool* f) : flag(f) { *flag = true; }
  ~Alive() { *flag = false; }
};

struct Owner : Behaviour {};

struct TaskTest : ::testing::Test {
  TaskTest() : driver(FrameDriverOptions{.persistPreferences = false}) {
    // The builder hands out the behaviour it adds; owner stays null until it has run, so the
    // constructor loads the scene and steps once before any test body starts.
    driver.RegisterScene("One", 0, [this](Scene& s) { owner = &s.Add<Owner>(); });
    driver.RegisterScene("Two", 1, [](Scene&) {});
    driver.LoadScene("One");
    driver.Step();
  }

  FrameDriver driver;
  Owner* owner = nullptr;
};

// The pointers are copied into the coroutine frame, so what they point at must live until the task
// ends. The start time is written inside StartTask, since a task's first step runs at once.
Task WaitThenRecord(float seconds, double* startedAt, double* resumedAt, const FrameDriver* driver) {
  *startedAt = driver->time().time;
  co_await WaitSeconds{seconds};
  *resumedAt = driver->time().time;
}

TEST(TaskWaitTest, HalfSecondWaitResumesInFirstFrameAtOrAfterIt) {
  struct Case {
    const char* name;
    std::vector<float> frameTimes;  // cycled from the first frame on
    int framesUntilResume;
  };
  // clang-format off
  const Case cases[] = {
      {"tenths", {0.1f}, 5},  // 5 x 0.1f is a hair above 0.5
      {"three tenths", {0.3f}, 2},
      {"quarters", {0.25f}, 2},  // exactly 0.5
      {"eighths", {0.125f}, 4},
      {"one long frame", {0.7f}, 1},
      {"fixed steps", {0.02f}, 26},  // 25 x 0.02f falls just short of 0.5
      {"mixed", {0.1f, 0.3f}, 3},    // 0.3, 0.4, then 0.7
  };
  // clang-format on
  for (const Case& c : cases) {
    // A fresh loop per case keeps the clock's sums exact where the case needs it.
    FrameDriver driver(FrameDriverOptions{.frameTime = c.frameTimes[0], .persistPreferences = false});
    Owner* owner = nullptr;
    driver.RegisterScene("One", 0, [&](Scene& s) { owner = &s.Add<Owner>(); });
    driver.LoadScene("One");
    driver.Step();
    double startedAt = -1, resumedAt = -1;
    owner->StartTask(WaitThenRecord(0.5f, &startedAt, &resumedAt, &driver));
    int frames = 0;
    while (resumedAt < 0 && frames < 100) {
      ++frames;
      // frames is already 1 here, so a two-entry list starts with its second entry: 0.3, 0.1, 0.3.
      // The time is set before Step so that it counts for that frame.
      driver.SetFrameTime(c.frameTimes[size_t(frames) % c.frameTimes.size()]);
      driver.Step();
    }
    EXPECT_EQ(frames, c.framesUntilResume) << c.name;
    EXPECT_GE(resumedAt - startedAt, 0.5) << c.name;
  }
}

Task CountFrames(int* steps) {
  for (;;) {
    ++*steps;
    co_await NextFrame{};
  }
}

TEST_F(TaskTest, NextFrameResumesOncePerLaterFrame) {
  int steps = 0;
  owner->StartTask(CountFrames(&steps));
  EXPECT_EQ(steps, 1);  // the first step runs at once
  driver.Step(3);
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(owner->RunningTaskCount(), 1);
}

// The loop never ends by itself, so the flag falls only when something destroys the frame.
Task Guarded(bool* alive) {
  Alive guard(alive);
  for (;;) co_await NextFrame{};
}

TEST_F(TaskTest, TasksEndWithTheirOwner) {
  bool byDeactivation = false, byStop = false, byDestroy = false, bySceneChange = false;
  owner->StartTask(Guarded(&byDeactivation));
  // The flag is read with no Step between, so deactivation must destroy the frames at once;
  // StopAllTasks and Destroy below are held to the same.
  owner->SetActive(false);
  EXPECT_FALSE(byDeactivation);
  owner->SetActive(true);
  EXPECT_EQ(owner->RunningTaskCount(), 0);  // reactivation does not bring tasks back

  owner->StartTask(Guarded(&byStop));
  owner->StopAllTasks();
  EXPECT_FALSE(byStop);

  auto& other = driver.scene()->Add<Owner>();
  other.StartTask(Guarded(&byDestroy));
  driver.Step();
  EXPECT_TRUE(byDestroy);
  other.Destroy();
  EXPECT_FALSE(byDestroy);

  owner->StartTask(Guarded(&bySceneChange));
  driver.LoadScene("Two");
  driver.Step();
  EXPECT_FALSE(bySceneChange);
}

Task DestroyOwnerThenWait(Behaviour* self, bool* alive, int* steps) {
  Alive guard(alive);
  co_await NextFrame{};
  ++*steps;
  self->Destroy();  // the routine is inside its own step here
  // The frame must survive Destroy until it suspends here; after that it is destroyed and not
  // resumed, so steps stays at 1.
  co_await NextFrame{};
  ++*steps;
}

TEST_F(TaskTest, TaskMayDestroyItsOwnBehaviour) {
  bool alive = false;
  int steps = 0;
  owner->StartTask(DestroyOwnerThenWait(owner, &alive, &steps));
  driver.Step(3);
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(alive);
  EXPECT_EQ(driver.scene()->Find<Owner>(), nullptr);
}

Task StartAnother(Behaviour* self, int* inner) {
  co_await NextFrame{};
  self->StartTask(CountFrames(inner));
  co_await NextFrame{};
}

// The inner task takes its first step inside the outer one's, giving 1. Were it also resumed in
// that same frame, the first check would see 2.
TEST_F(TaskTest, TaskStartedByATaskWaitsForTheNextFrame) {
  int inner = 0;
  owner->StartTask(StartAnother(owner, &inner));
  driver.Step();
  EXPECT_EQ(inner, 1);
  driver.Step();
  EXPECT_EQ(inner, 2);
}

Task Throws(int* steps, bool first) {
  if (first) throw std::runtime_error("broken at once");
  co_await NextFrame{};
  ++*steps;
  throw std::runtime_error("broken later");
}

// One task throws inside StartTask, the other inside Step; neither error reaches the test. Only
// the counting task is left: 1 step at the start plus 3 frames makes 4.
TEST_F(TaskTest, ErrorsInTasksAreLoggedAndOtherTasksGoOn) {
  LogCapture log;
  int steps = 0, counted = 0;
  owner->StartTask(Throws(&steps, true));
  owner->StartTask(Throws(&steps, false));
  owner->StartTask(CountFrames(&counted));
  driver.Step(3);
  EXPECT_EQ(log.CountContaining("broken at once"), 1);
  EXPECT_EQ(log.CountContaining("broken later"), 1);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(counted, 4);
  EXPECT_EQ(owner->RunningTaskCount(), 1);
}

TEST_F(TaskTest, InactiveBehaviourRefusesTasks) {
  LogCapture log;
  bool alive = false;
  owner->SetActive(false);
  owner->StartTask(Guarded(&alive));
  // An accepted task would have set the flag during StartTask and kept it set.
  EXPECT_FALSE(alive);
  EXPECT_EQ(log.CountContaining("not started: the behaviour is inactive"), 1);
}

}  // namespace
}  // namespace oak
