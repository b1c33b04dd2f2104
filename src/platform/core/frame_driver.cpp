/*
 * Drives an Engine frame by frame from test code, without a window. Input methods queue closures
 * in script_ under the number of the frame they precede, and RunOneFrame plays those that are due
 * into the engine's Input before running that frame. Step, StepSeconds and StepUntil all advance
 * through RunOneFrame and stop once the engine has quit or shut down.
 */
#include "platform/core/frame_driver.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include <stdlib.h>

#include <fmt/format.h>

#include "platform/core/log.h"

namespace oak {
namespace {

std::filesystem::path MakeTemporaryFolder() {
  // mkdtemp overwrites the X's in place, so the pattern must be a writable string and holds the
  // real folder name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "oakstone-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error(fmt::format("Could not create a temporary data folder: {}", std::strerror(errno)));
  return pattern;
}

// False for an id that Input does not list.
bool PointerIsDown(const Input& input, int64_t id) {
  const auto& pointers = input.pointers();
  return std::any_of(pointers.begin(), pointers.end(), [id](const Pointer& p) { return p.id == id && p.down; });
}

}  // namespace

FrameDriver::FrameDriver(FrameDriverOptions options) : frameTime_(options.frameTime) {
  ownsDataDir_ = options.dataDir.empty();
  dataDir_ = ownsDataDir_ ? MakeTemporaryFolder() : options.dataDir;
  try {
    engine_ = std::make_unique<Engine>(EngineConfig{dataDir_, options.persistPreferences});
  } catch (...) {
    // A constructor that throws gets no destructor call, so the new folder has to be removed here.
    if (ownsDataDir_) {
      std::error_code ignored;
      std::filesystem::remove_all(dataDir_, ignored);
    }
    throw;
  }
}

FrameDriver::~FrameDriver() {
  // The engine must go while its folder still exists; left to member destruction, it would outlive
  // the folder.
  engine_.reset();
  if (!ownsDataDir_ || keepDataDir_) return;
  std::error_code error;
  std::filesystem::remove_all(dataDir_, error);
  if (error) Log::Warningf("Could not remove the test data folder {}: {}", dataDir_.string(), error.message());
}

void FrameDriver::RegisterScene(std::string name, int buildIndex, SceneFactory factory) {
  engine_->RegisterScene(std::move(name), buildIndex, std::move(factory));
}

void FrameDriver::RunOneFrame() {
  const int64_t frame = NextFrame();
  // Actions queued for frames that were never run (a quit in between) are dropped too.
  const auto end = script_.upper_bound(frame);
  for (auto it = script_.begin(); it != end; ++it) it->second(engine_->input());
  script_.erase(script_.begin(), end);
  engine_->RunFrame(frameTime_);
}

int FrameDriver::Step(int frames) {
  int run = 0;
  while (run < frames && !engine_->quitRequested() && !engine_->isShutDown()) {
    RunOneFrame();
    ++run;
  }
  return run;
}

int FrameDriver::StepSeconds(double seconds) {
  const double start = engine_->time().time;
  int run = 0;
  while (engine_->time().time - start < seconds && !engine_->quitRequested() && !engine_->isShutDown()) {
    // Without forward steps the clock might never reach the target and the loop would not end. A
    // call with seconds of zero or less returns 0 before this check.
    if (frameTime_ <= 0) throw std::logic_error("StepSeconds needs a positive frame time");
    RunOneFrame();
    ++run;
  }
  return run;
}

bool FrameDriver::StepUntil(const std::function<bool()>& done, int maxFrames) {
  if (done()) return true;
  for (int i = 0; i < maxFrames; ++i) {
    // Step returns 0 here only when the engine has quit or shut down, so more tries cannot help.
    if (Step(1) == 0) return false;
    if (done()) return true;
  }
  return false;
}

void FrameDriver::Schedule(int inFrames, std::function<void(Input&)> action) {
  if (inFrames < 0) throw std::invalid_argument("Input cannot be scheduled for a frame that has already run");
  // The key is an absolute frame number: with frameCount at 10, inFrames 2 is stored under 13.
  script_.emplace(NextFrame() + inFrames, std::move(action));
}

void FrameDriver::Hold(Key key, int frames) {
  Schedule(0, [key](Input& in) { in.SetKey(key, true); });
  // At least one frame apart, since a release queued for the same frame would leave the key
  // reading as up. After frame 10, a hold of 30 presses before frame 11 and releases before frame
  // 41.
  Schedule(std::max(frames, 1), [key](Input& in) { in.SetKey(key, false); });
}

void FrameDriver::SetKey(Key key, bool down) {
  Schedule(0, [key, down](Input& in) { in.SetKey(key, down); });
}

void FrameDriver::Hold(MouseButton button, int frames) {
  Schedule(0, [button](Input& in) { in.SetMouseButton(button, true); });
  Schedule(std::max(frames, 1), [button](Input& in) { in.SetMouseButton(button, false); });
}

void FrameDriver::SetMouseButton(MouseButton button, bool down) {
  Schedule(0, [button, down](Input& in) { in.SetMouseButton(button, down); });
}

void FrameDriver::MoveMouse(float dx, float dy, int inFrames) {
  // Motions queued for the same frame add up.
  Schedule(inFrames, [dx, dy](Input& in) { in.AddMouseMotion(dx, dy); });
}

void FrameDriver::Scroll(float dy, int inFrames) {
  Schedule(inFrames, [dy](Input& in) { in.AddWheel(dy); });
}

void FrameDriver::PointerDown(int64_t id, glm::vec2 position, int inFrames) {
  Schedule(inFrames, [id, position](Input& in) { in.SetPointer(id, position, true); });
}

void FrameDriver::PointerMove(int64_t id, glm::vec2 position, int inFrames) {
  // The down state is looked up when the action runs, not when it is queued, so a press scripted
  // earlier counts and a move makes no edge of its own.
  Schedule(inFrames, [id, position](Input& in) { in.SetPointer(id, position, PointerIsDown(in, id)); });
}

void FrameDriver::PointerUp(int64_t id, glm::vec2 position, int inFrames) {
  Schedule(inFrames, [id, position](Input& in) { in.SetPointer(id, position, false); });
}

void FrameDriver::Drag(int64_t id, glm::vec2 from, glm::vec2 to, int frames) {
  frames = std::max(frames, 1);
  PointerDown(id, from, 0);
  for (int i = 1; i <= frames; ++i) {
    const float t = float(i) / float(frames);
    // With 4 frames the pointer is at 25, 50 and 75 percent of the way, then exactly at the end
    // point, free of rounding.
    PointerMove(id, i == frames ? to : from + (to - from) * t, i);
  }
  PointerUp(id, to, frames + 1);
}

}  // namespace oak
