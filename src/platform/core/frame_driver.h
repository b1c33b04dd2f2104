#pragma once
// Steps the frame loop without a window, for tests of whole scenes frame by frame:
// a fixed frame time, a fresh data folder, and input scripted frame by frame.
//
//   FrameDriver driver;
//   driver.RegisterScene("Game", 3, BuildGame);
//   driver.LoadScene("Game");
//   driver.Hold(Key::W, 30);      // W is down in each of the next 30 frames
//   driver.Press(Key::Space);     // pressed in the next frame, released in the one after
//   driver.Step(30);
//   ASSERT_TRUE(driver.StepUntil([&] { return player.isGrounded; }, 100));
//
// Scripted input is queued for coming frames; it is fed to the engine just before the
// frame it belongs to, so queueing never changes what the frames already run have seen.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/engine.h"

namespace oak {

struct FrameDriverOptions {
  float frameTime = 1.0f / 60.0f;
  // Empty: a fresh temporary folder, removed when the driver goes. A given folder is
  // used as it is and never removed (a second driver can reopen what a first one wrote).
  std::filesystem::path dataDir{};
  bool persistPreferences = true;
};

class FrameDriver {
 public:
  explicit FrameDriver(FrameDriverOptions options = {});
  // Shuts the engine down (quit moments run), then removes a temporary data folder
  // unless KeepDataDir was called.
  ~FrameDriver();
  FrameDriver(const FrameDriver&) = delete;
  FrameDriver& operator=(const FrameDriver&) = delete;

  Engine& engine() { return *engine_; }
  Input& input() { return engine_->input(); }
  const FrameTime& time() const { return engine_->time(); }
  Scene* scene() { return engine_->activeScene(); }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  void KeepDataDir(bool keep = true) { keepDataDir_ = keep; }

  void RegisterScene(std::string name, int buildIndex, SceneFactory factory);
  void LoadScene(std::string_view name) { engine_->LoadScene(name); }
  void LoadScene(int buildIndex) { engine_->LoadScene(buildIndex); }

  float frameTime() const { return frameTime_; }
  void SetFrameTime(float seconds) { frameTime_ = seconds; }

  // Runs up to `frames` frames and returns how many ran; it stops early after a frame
  // that asked the engine to quit, as the app's loop would.
  int Step(int frames = 1);
  // Runs frames for at least `seconds` of frame time; returns the frames run.
  int StepSeconds(double seconds);
  // Runs frames until `done` holds (checked before the first frame and after each one),
  // at most maxFrames of them. False when it never held (or the engine quit first).
  bool StepUntil(const std::function<bool()>& done, int maxFrames);
  // Runs the quit moments now, as closing the window does.
  void Quit() { engine_->Shutdown(); }

  // --- Scripted input. `inFrames` counts from the next frame (0 = the next frame). ---
  // Runs `action` on the engine's input just before that frame.
  void Schedule(int inFrames, std::function<void(Input&)> action);

  // Down in the next frame, up in the frame after: GetKeyDown for one frame.
  void Press(Key key) { Hold(key, 1); }
  // Down through each of the next `frames` frames, released in the frame after.
  void Hold(Key key, int frames);
  // Down (or up) from the next frame on, until changed.
  void SetKey(Key key, bool down);
  void Release(Key key) { SetKey(key, false); }

  void Press(MouseButton button) { Hold(button, 1); }
  void Hold(MouseButton button, int frames);
  void SetMouseButton(MouseButton button, bool down);
  void Release(MouseButton button) { SetMouseButton(button, false); }
  // Mouse motion in pixels (x right, y up) and wheel steps seen by the next frame.
  void MoveMouse(float dx, float dy, int inFrames = 0);
  void Scroll(float dy, int inFrames = 0);

  // Pointers (the mouse pointer is Input::kMousePointerId, fingers any other id).
  void PointerDown(int64_t id, glm::vec2 position, int inFrames = 0);
  void PointerMove(int64_t id, glm::vec2 position, int inFrames = 0);
  void PointerUp(int64_t id, glm::vec2 position, int inFrames = 0);
  // Touches down at `from` in the next frame, moves in a straight line to reach `to` in
  // the frame `frames` later, and lifts there in the frame after that.
  void Drag(int64_t id, glm::vec2 from, glm::vec2 to, int frames);

 private:
  int64_t NextFrame() const { return engine_->time().frameCount + 1; }
  void RunOneFrame();

  std::filesystem::path dataDir_;
  bool ownsDataDir_ = false;
  bool keepDataDir_ = false;
  float frameTime_;
  std::unique_ptr<Engine> engine_;
  // Input actions by the frame they precede, run in the order they were queued.
  std::multimap<int64_t, std::function<void(Input&)>> script_;
};

}  // namespace oak
