#pragma once
// The flight benchmark: once the game's start-up is over, the camera flies straight along
// +z at a fixed speed and height for a number of seconds of 1/60 s frames, then stops.
// It records the main thread's time per frame, how much of what streaming asks for is
// built each second, and the process's resident memory, and prints them.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "render/chunk_manager.h"

namespace oak {

struct FlightFigures {
  std::vector<double> frameMs;         // main-thread time of every flight frame
  std::vector<double> frameCpuMs;      // ... of it, what the main thread spent on a CPU
  std::vector<double> builtPerSecond;  // percent of the asked-for square built, at each second
  double startupSeconds = 0;           // scene start to the end of start-up
  double settleSeconds = -1;           // after the stop, until everything asked for is built
  int64_t residentKiB = 0;
  int64_t peakResidentKiB = 0;
  size_t builtChunks = 0;
  int32_t chunkData = 0;
  // What the chunk work came to in start-up and after it, from the chunk manager's counts.
  std::string startupWorkLines;
  std::string workLines;
};

class FlightBenchmark {
 public:
  FlightBenchmark(float speed, float seconds) : speed_(speed), seconds_(seconds) {}

  static constexpr float kHeight = 100.0f;  // above the highest terrain (80), below the clouds of nothing
  static constexpr float kSettleLimit = 10.0f;

  // Called as every frame begins, on the thread that runs it.
  void BeforeFrame();
  // Called after every frame with its main-thread time; moves the camera for the next
  // one. Returns false when the benchmark is over.
  bool AfterFrame(double frameSeconds, glm::vec3& camera, const ChunkManager* chunks, bool startupOver);
  // The figures as printed lines.
  std::string Report(unsigned workers) const;

 private:
  // Percent of the positions streaming asks for (in range and ahead, or near) that are built.
  static double BuiltShare(const ChunkManager& chunks);

  float speed_;
  float seconds_;
  int64_t frames_ = 0;        // flight frames so far
  int64_t settleFrames_ = 0;  // frames since the stop
  std::chrono::steady_clock::time_point sceneStart_ = std::chrono::steady_clock::now();
  bool startupSeen_ = false;
  double frameCpuStart_ = 0;  // this thread's CPU seconds as the frame began
  FlightFigures figures_;
  ChunkManager::WorkCounts startupWork_;
  ChunkDataManager::TerrainCounts startupTerrain_;
};

}  // namespace oak
