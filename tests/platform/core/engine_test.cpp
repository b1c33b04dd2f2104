// The frame loop: order of the moments within a frame and across scene changes, fixed
// steps, scene loading, and errors in game code.
#include "platform/core/engine.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/frame_driver.h"
#include "platform/core/log.h"
#include "platform/core/recorder.h"

namespace oak {
namespace {

using test::Journal;
using test::Recorder;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Drives the engine frame by frame and compares the calls it makes with expected lists. Scene
// factories add Recorder behaviours that write "name:moment" entries into the fixture's journal,
// and the engine hooks add "physics" and "draw" between them. A test registers scenes, requests a
// load, steps the driver and takes the journal, so each check sees just the entries since the last
// one. The coroutine here notes "task" once per resumption, which shows where tasks run within a
// frame.
Task Ticker(Recorder& owner) {
  for (;;) {
    owner.Note("task");
    co_await NextFrame{};
  }
}

struct EngineTest : ::testing::Test {
  // The frame time equals the 0.02 s fixed step, so a frame holds one step and "physics" appears
  // once in each expected list.
  EngineTest() : driver(FrameDriverOptions{.frameTime = 0.02f, .persistPreferences = false}) {
    driver.engine().onFixedStep = [this](float) { journal.push_back("physics"); };
    driver.engine().onDraw = [this] { journal.push_back("draw"); };
  }
  // Takes what was journaled since the last call.
  Journal Take() { return std::exchange(journal, {}); }

  // Declared before the driver and so destroyed after it: the hooks and the Recorders write here
  // for as long as the driver lives.
  Journal journal;
  FrameDriver driver;
};

TEST_F(EngineTest, MomentsRunInFrameOrder) {
  driver.RegisterScene("One", 0, [this](Scene& s) {
    auto& a = s.Add<Recorder>(journal, "A");
    a.onStart = [](Recorder& r) { r.StartTask(Ticker(r)); };
    s.Add<Recorder>(journal, "B");
  });
  // This is a request only. The factory runs at the start of the next Step, so the Awake entries
  // head that frame's journal.
  driver.LoadScene("One");
  driver.Step();
  // Fresh behaviours get no fixed step before their Start; the task's first step runs
  // inside StartTask.
  EXPECT_THAT(Take(), ElementsAre("A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "physics", "A:Start", "A:task",
                                  "B:Start", "A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate", "draw"));
  // Both behaviours have started by now, so they get FixedUpdate ahead of the physics step. The
  // waiting task resumes after every Update and before the first LateUpdate.
  driver.Step();
  EXPECT_THAT(Take(), ElementsAre("A:FixedUpdate", "B:FixedUpdate", "physics", "A:Update", "B:Update", "A:task",
                                  "A:LateUpdate", "B:LateUpdate", "draw"));
}

// A factory that orders its scene by a table: the moments after Awake and OnEnable follow
// the ranks, equal ranks keep their add order, and a rank that throws changes nothing.
TEST_F(EngineTest, OrderByPutsTheMomentsInRankOrder) {
  driver.RegisterScene("One", 0, [this](Scene& s) {
    for (const char* name : {"C", "A", "B", "A2"}) s.Add<Recorder>(journal, name);
    EXPECT_THROW(s.OrderBy([](const Behaviour& b) -> int {
      if (b.name() == "B") throw std::logic_error("no place");
      return 0;
    }),
                 std::logic_error);
    EXPECT_EQ(s.behaviours().front()->name(), "C");
    // The rank is the distance of the first letter from 'A': A and A2 get 0, B gets 1, C gets 2. A
    // was added before A2, so it stays ahead of it.
    s.OrderBy([](const Behaviour& b) { return b.name()[0] - 'A'; });
  });
  driver.LoadScene("One");
  driver.Step();
  Journal frame = Take();
  // Four behaviours with two moments each make the eight entries dropped here.
  frame.erase(frame.begin(), frame.begin() + 8);  // Awake and OnEnable, in add order
  EXPECT_THAT(frame,
              ElementsAre("physics", "A:Start", "A2:Start", "B:Start", "C:Start", "A:Update", "A2:Update", "B:Update",
                          "C:Update", "A:LateUpdate", "A2:LateUpdate", "B:LateUpdate", "C:LateUpdate", "draw"));
}

TEST_F(EngineTest, SceneChangeTearsDownOldSceneBeforeBuildingNew) {
  driver.RegisterScene("One", 0, [this](Scene& s) {
    auto& a = s.Add<Recorder>(journal, "A");
    a.onStart = [](Recorder& r) { r.StartTask(Ticker(r)); };
    s.Add<Recorder>(journal, "B");
  });
  driver.RegisterScene("Two", 1, [this](Scene& s) { s.Add<Recorder>(journal, "C"); });
  driver.LoadScene(0);
  driver.Step(2);
  driver.scene()->Find<Recorder>()->onUpdate = [](Recorder& r) { r.engine().LoadScene("Two"); };
  Take();
  driver.Step();
  // The load waits for the next frame: this one runs to its end.
  EXPECT_THAT(Take(), ElementsAre("A:FixedUpdate", "B:FixedUpdate", "physics", "A:Update", "B:Update", "A:task",
                                  "A:LateUpdate", "B:LateUpdate", "draw"));
  // The teardown goes moment by moment: every OnDisable comes before the first OnDestroy, and both
  // are over before C wakes. No "A:task" follows, since the task ends with its scene.
  driver.Step();
  EXPECT_THAT(Take(), ElementsAre("A:OnDisable", "B:OnDisable", "A:OnDestroy", "B:OnDestroy", "C:Awake", "C:OnEnable",
                                  "physics", "C:Start", "C:Update", "C:LateUpdate", "draw"));
  EXPECT_EQ(driver.scene()->name(), "Two");
  EXPECT_EQ(driver.scene()->buildIndex(), 1);
}

TEST_F(EngineTest, ShutdownRunsQuitThenDestroyOnce) {
  driver.RegisterScene("One", 0, [this](Scene& s) {
    s.Add<Recorder>(journal, "A");
    s.AddInactive<Recorder>(journal, "Template");
    // B has already had Awake, OnEnable and this OnDisable, so OnDestroy is all that is left for
    // it at shutdown.
    s.Add<Recorder>(journal, "B").SetActive(false);
  });
  driver.LoadScene("One");
  driver.Step();
  Take();
  driver.Quit();
  driver.Quit();
  // Inactive behaviours miss the quit; one that never woke gets nothing at all.
  EXPECT_THAT(Take(), ElementsAre("A:OnApplicationQuit", "A:OnDisable", "A:OnDestroy", "B:OnDestroy"));
  // Step returns the number of frames it ran, and after a quit that is none of the three.
  EXPECT_EQ(driver.Step(3), 0);
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(EngineTest, QuitFromInsideAFrameWaitsForTheFrameToEnd) {
  driver.RegisterScene("One", 0, [this](Scene& s) {
    // Shutdown is called in the middle of A's Update, yet B's Update, both LateUpdates and the
    // draw must still come before the quit moments.
    s.Add<Recorder>(journal, "A").onUpdate = [](Recorder& r) { r.engine().Shutdown(); };
    s.Add<Recorder>(journal, "B");
  });
  driver.LoadScene("One");
  driver.Step();
  EXPECT_THAT(Take(), ElementsAreArray<std::string>(
                          {"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "physics", "A:Start", "B:Start",
                           "A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate", "draw", "A:OnApplicationQuit",
                           "B:OnApplicationQuit", "A:OnDisable", "B:OnDisable", "A:OnDestroy", "B:OnDestroy"}));
}

TEST_F(EngineTest, BehavioursAddedDuringAFrameStartInTheNext) {
  driver.RegisterScene("One", 0, [this](Scene& s) {
    s.Add<Recorder>(journal, "A").onUpdate = [this](Recorder& r) {
      // The count is already 1 during the first frame, so New is added exactly once.
      if (r.engine().time().frameCount == 1) r.scene().Add<Recorder>(journal, "New");
    };
  });
  driver.LoadScene("One");
  driver.Step();
  // New wakes inside A's Update, at the call to Add, but gets neither Update nor LateUpdate in
  // this frame.
  EXPECT_THAT(Take(), ElementsAre("A:Awake", "A:OnEnable", "physics", "A:Start", "A:Update", "New:Awake",
                                  "New:OnEnable", "A:LateUpdate", "draw"));
  // New starts before any Update of this frame. It misses FixedUpdate, which falls before its
  // Start.
  driver.Step();
  EXPECT_THAT(Take(), ElementsAre("A:FixedUpdate", "physics", "New:Start", "A:Update", "New:Update", "A:LateUpdate",
                                  "New:LateUpdate", "draw"));
}

TEST_F(EngineTest, ActivationAndDestruction) {
  // The factory fills these pointers, so they can be used only after the first Step.
  Recorder* held = nullptr;
  Recorder* doomed = nullptr;
  driver.RegisterScene("One", 0, [&](Scene& s) {
    held = &s.AddInactive<Recorder>(journal, "T");
    doomed = &s.Add<Recorder>(journal, "D");
  });
  driver.LoadScene("One");
  driver.Step();
  Take();
  // Activation takes effect inside the call, outside any frame; the first one also brings the
  // Awake that AddInactive held back.
  held->SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("T:Awake", "T:OnEnable"));
  held->SetActive(false);
  held->SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("T:OnDisable", "T:OnEnable"));  // Awake runs once only

  doomed->Destroy();
  // A repeated Destroy must add no entries. The pointer is used again here, so the object has to
  // outlive its first Destroy.
  doomed->Destroy();
  EXPECT_THAT(Take(), ElementsAre("D:OnDisable", "D:OnDestroy"));
  // Lookups stop finding D at once, before another frame has run.
  EXPECT_EQ(driver.scene()->FindByName("D"), nullptr);
  EXPECT_EQ(driver.scene()->FindAll<Recorder>().size(), 1u);
  driver.Step();
  EXPECT_THAT(Take(), ElementsAre("physics", "T:Start", "T:Update", "T:LateUpdate", "draw"));
  EXPECT_EQ(driver.scene()->behaviours().size(), 1u);
}

TEST_F(EngineTest, ExceptionInGameCodeIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  driver.RegisterScene("One", 0, [this](Scene& s) {
    s.Add<Recorder>(journal, "A").onUpdate = [](Recorder&) { throw std::runtime_error("Chunk is not available"); };
    s.Add<Recorder>(journal, "B");
  });
  driver.LoadScene("One");
  driver.Step(2);
  // One log line per frame: a throwing Update does not switch the behaviour off, and A still gets
  // its LateUpdate.
  EXPECT_EQ(log.Count("Exception in A.Update: Chunk is not available"), 2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "B:Update"), 2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A:LateUpdate"), 2);
}

TEST_F(EngineTest, FixedStepsFollowElapsedTime) {
  int steps = 0;
  float stepLength = 0;
  // Replaces the fixture's journal hook, as this test counts steps instead of reading entries.
  driver.engine().onFixedStep = [&](float dt) {
    ++steps;
    stepLength = dt;
  };
  struct Probe : Behaviour {
    float seen = 0;
    // Within a fixed step deltaTime reads as the step length, 0.02, while outside it reads as the
    // frame time, 0.05.
    void FixedUpdate() override { seen = engine().time().deltaTime; }
  };
  Probe* probe = nullptr;
  driver.RegisterScene("One", 0, [&](Scene& s) { probe = &s.Add<Probe>(); });
  driver.LoadScene("One");
  driver.SetFrameTime(0.05f);
  driver.Step(10);
  // 10 x 0.05 s holds 25 steps of 0.02 s; the remainder carries over.
  EXPECT_EQ(steps, 25);
  EXPECT_EQ(stepLength, 0.02f);
  EXPECT_EQ(probe->seen, 0.02f);
  EXPECT_EQ(driver.time().deltaTime, 0.05f);
  EXPECT_EQ(driver.time().frameCount, 10);
  EXPECT_NEAR(driver.time().time, 0.5, 1e-6);
  driver.SetFrameTime(0.01f);
  // Two frames of 0.01 s add up to one more step, the 26th.
  driver.Step(2);
  EXPECT_EQ(steps, 26);
  // With a frame time of zero, frames are still counted (10 + 2 + 3 = 15), but no fixed step comes
  // due.
  driver.SetFrameTime(0);
  driver.Step(3);
  EXPECT_EQ(steps, 26);
  EXPECT_EQ(driver.time().frameCount, 15);
}

TEST_F(EngineTest, SceneRegistryAndLoadRequests) {
  driver.RegisterScene("Menu", 2, [this](Scene& s) { s.Add<Recorder>(journal, "M"); });
  driver.RegisterScene("Game", 3, [this](Scene& s) { s.Add<Recorder>(journal, "G"); });
  // A name or a build index already in use is refused even when the other of the two is new.
  EXPECT_THROW(driver.RegisterScene("Menu", 4, {}), std::invalid_argument);
  EXPECT_THROW(driver.RegisterScene("Other", 3, {}), std::invalid_argument);
  EXPECT_THROW(driver.LoadScene("Nowhere"), std::invalid_argument);
  EXPECT_THROW(driver.LoadScene(7), std::invalid_argument);
  EXPECT_EQ(driver.engine().SceneCount(), 2);
  EXPECT_EQ(driver.scene(), nullptr);
  driver.Step();  // frames without a scene still run
  driver.LoadScene("Game");
  driver.LoadScene(2);  // the last request wins
  driver.Step();
  ASSERT_NE(driver.scene(), nullptr);
  EXPECT_EQ(driver.scene()->name(), "Menu");
  // The replaced request leaves no trace: Game's factory never ran.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "G:Awake"), 0);
}

}  // namespace
}  // namespace oak
