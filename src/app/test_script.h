#pragma once
// A hidden hook for end-to-end fault and soak tests of a headless run. OAK_TEST_SCRIPT names
// a file of commands, one a line ('#' starts a comment):
//   edit-every N          once start-up is over, one block edit every N frames, written
//                         through World::activeWorld->Modify at cells around the camera
//   journal FILE          each accepted edit appended as "x y z block frame" (flushed)
//   fly SPEED TURN_FRAME  move the main camera along +x at SPEED blocks per second (fixed
//                         frame time) from the end of start-up; back along -x from TURN_FRAME;
//                         the scene's "Player" is switched off so it does not move the camera
//   pool-check            test every frame that each pooled chunk object is idle or built
//   sample-every FRAMES   memory rows of the report take a sample every FRAMES frames after
//                         start-up (a multiple of 60; default 3600, a minute of 1/60 s frames)
//   report FILE           written at the end: frames, chunk counts, edits, and memory rows
//                         (resident, the C heap, and what the owners that hold most of it
//                         hold), one value a sample
// Nothing here is reachable without the variable, and a run without it is unchanged.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <unordered_set>
#include <vector>

#include "platform/core/math.h"

namespace oak {

class TestScript {
 public:
  // Null when OAK_TEST_SCRIPT is unset. Throws std::runtime_error for an unreadable or
  // malformed script.
  static std::unique_ptr<TestScript> FromEnvironment();
  ~TestScript();

  // Around every frame of the loop: the camera moves and edits happen before the frame,
  // the checks after it.
  void BeforeFrame(float frameTime);
  void AfterFrame();
  // Writes the report.
  void Finish();

 private:
  TestScript() = default;
  void Parse(const std::filesystem::path& script);
  bool Started() const;
  void StopCameraDrivers();
  void Edit();
  void CheckPool();
  void CountChunks();
  void SampleMemory();

  int64_t editEvery_ = 0;
  std::FILE* journal_ = nullptr;
  float flySpeed_ = 0;
  int64_t turnFrame_ = -1;
  bool poolCheck_ = false;
  std::filesystem::path report_;

  int64_t frames_ = 0;
  int64_t framesAfterStartup_ = 0;
  int64_t editsAccepted_ = 0;
  int64_t editsRefused_ = 0;
  int64_t poolViolations_ = 0;
  int64_t chunksLoaded_ = 0;
  int64_t chunksUnloaded_ = 0;
  int64_t rssAtOneMinuteKb_ = 0;
  int64_t peakRssKb_ = 0;
  size_t chunkDataMax_ = 0;
  // Sampled every sampleEvery_ frames, each a row of the report under its name: resident
  // memory, the heap, and what the big owners hold at that moment.
  int64_t sampleEvery_ = 3600;
  std::vector<std::pair<std::string, std::vector<int64_t>>> samples_;
  std::unordered_set<Vec2i> built_;
};

}  // namespace oak
