// Input edges as behaviours see them frame by frame, fed by the frame driver's script.
#include "platform/core/input.h"

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/core/frame_driver.h"

namespace oak {
namespace {

// Writes what the input looked like in each Update as a short text.
struct InputProbe : Behaviour {
  std::vector<std::string> keys, mouse, pointers;
  void Update() override {
    const Input& in = engine().input();
    keys.push_back(std::string(in.GetKeyDown(Key::Space) ? "v" : "") + (in.GetKey(Key::Space) ? "H" : "") +
                   (in.GetKeyUp(Key::Space) ? "^" : ""));
    mouse.push_back(fmt::format("{}{}{} {} {} {}", in.GetMouseButtonDown(MouseButton::Left) ? "v" : "",
                                in.GetMouseButton(MouseButton::Left) ? "H" : "",
                                in.GetMouseButtonUp(MouseButton::Left) ? "^" : "", in.MouseX(), in.MouseY(),
                                in.MouseWheel()));
    std::string p;
    for (const Pointer& ptr : in.pointers())
      p += fmt::format("[{} {},{} {}{}{}]", ptr.id, ptr.position.x, ptr.position.y, ptr.pressedThisFrame ? "v" : "",
                       ptr.down ? "H" : "", ptr.releasedThisFrame ? "^" : "");
    pointers.push_back(p);
  }
};

struct InputTest : ::testing::Test {
  InputTest() : driver(FrameDriverOptions{.persistPreferences = false}) {
    driver.RegisterScene("One", 0, [this](Scene& s) { probe = &s.Add<InputProbe>(); });
    driver.LoadScene("One");
    driver.Step();
    probe->keys.clear();
    probe->mouse.clear();
    probe->pointers.clear();
  }
  FrameDriver driver;
  InputProbe* probe = nullptr;
};

TEST_F(InputTest, KeyEdgesLastOneFrame) {
  driver.Press(Key::Space);
  driver.Step(3);
  driver.Hold(Key::Space, 3);
  driver.Step(5);
  // A press and release between two frames still shows both edges in the next frame.
  driver.Schedule(0, [](Input& in) {
    in.SetKey(Key::Space, true);
    in.SetKey(Key::Space, false);
  });
  driver.SetKey(Key::Space, true);
  driver.Schedule(1, [](Input& in) { in.SetKey(Key::Space, true); });  // repeat while held: no new edge
  driver.Step(2);
  EXPECT_EQ(probe->keys, (std::vector<std::string>{"vH", "^", "", "vH", "H", "H", "^", "", "vH^", "H"}));
}

TEST_F(InputTest, MouseButtonsAxesAndWheel) {
  driver.engine().input().mouseSensitivity = 0.5f;
  driver.SetMouseButton(MouseButton::Left, true);
  driver.MoveMouse(4, -2);
  driver.MoveMouse(2, 0);  // motion adds up within a frame
  driver.Scroll(1, 1);
  driver.Step(2);
  driver.Release(MouseButton::Left);
  driver.Step();
  EXPECT_EQ(probe->mouse, (std::vector<std::string>{"vH 3 -1 0", "H 0 0 1", "^ 0 0 0"}));
}

TEST_F(InputTest, PointersForMouseAndFingers) {
  driver.Drag(7, {0, 0}, {30, 60}, 3);
  driver.PointerMove(Input::kMousePointerId, {5, 5});  // the mouse hovers
  driver.PointerDown(Input::kMousePointerId, {5, 5}, 2);
  driver.PointerUp(Input::kMousePointerId, {6, 5}, 3);
  driver.PointerUp(9, {1, 1});  // a finger that never touched down is ignored
  driver.Step(6);
  EXPECT_EQ(probe->pointers, (std::vector<std::string>{
                                 "[7 0,0 vH][-1 5,5 ]",
                                 "[7 10,20 H][-1 5,5 ]",
                                 "[7 20,40 H][-1 5,5 vH]",
                                 "[7 30,60 H][-1 6,5 ^]",
                                 "[7 30,60 ^][-1 6,5 ]",
                                 "[-1 6,5 ]",
                             }));
}

TEST(FrameDriverTest, DataFolderLifetimeAndStepping) {
  std::filesystem::path kept;
  {
    FrameDriver driver;
    EXPECT_TRUE(std::filesystem::is_directory(driver.dataDir()));
    EXPECT_EQ(driver.engine().prefs().file(), driver.dataDir() / "preferences.json");
    driver.engine().prefs().SetFloat("Speed", 2.5f);
    EXPECT_TRUE(driver.StepUntil([&] { return driver.time().frameCount == 4; }, 10));
    EXPECT_FALSE(driver.StepUntil([] { return false; }, 3));
    EXPECT_EQ(driver.time().frameCount, 7);
    EXPECT_EQ(driver.StepSeconds(0.1), 6);
    driver.engine().Quit();
    EXPECT_EQ(driver.Step(5), 0);  // a quit request stops stepping, as the app's loop would
    kept = driver.dataDir();
    driver.KeepDataDir();
  }
  ASSERT_TRUE(std::filesystem::exists(kept / "preferences.json"));
  {
    FrameDriver reopened(FrameDriverOptions{.dataDir = kept});
    EXPECT_EQ(reopened.engine().prefs().GetFloat("Speed"), 2.5f);
  }
  EXPECT_TRUE(std::filesystem::exists(kept));  // a given folder is never removed
  std::filesystem::remove_all(kept);

  std::filesystem::path removed;
  {
    FrameDriver driver;
    removed = driver.dataDir();
  }
  EXPECT_FALSE(std::filesystem::exists(removed));
}

}  // namespace
}  // namespace oak
