/*
 * Measures a scripted flight frame by frame and turns the figures into text. BeforeFrame and
 * AfterFrame bracket each frame: the first stores a CPU clock reading, the second works through
 * start-up, flight and settling, and returns false when settling ends. The counters taken when
 * start-up ends are the baseline that the later work lines subtract. BuiltShare supplies both the
 * share sampled during the flight and the test that ends settling. Report reads only stored
 * values, so it can run after the engine has shut down.
 */
#include "app/flight_benchmark.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <tuple>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "render/chunk_manager.h"

namespace oak {

namespace {

// Turns seconds into frame counts and speed into a step per frame, so the path flown doesn't
// depend on how fast frames really ran.
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kSlowFrameMs = 16.7;

// VmRSS and VmHWM of this process, in KiB.
std::pair<int64_t, int64_t> ResidentMemory() {
  // If the file can't be opened the loop never runs and both figures stay 0. stoll skips the
  // padding before the number and stops at the unit after it.
  std::ifstream status("/proc/self/status");
  int64_t rss = 0, peak = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) rss = std::stoll(line.substr(6));
    if (line.rfind("VmHWM:", 0) == 0) peak = std::stoll(line.substr(6));
  }
  return {rss, peak};
}

// The clock belongs to the calling thread, so only differences between two readings on the same
// thread mean anything.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// Nearest-rank percentile over a sorted copy: with 10 values and p 0.5 the rank is 5, index 4, so
// an even count gives the lower middle value, not an average. p must be above 0, since a rank of 0
// would wrap the index round.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t index = size_t(std::ceil(p * double(values.size()))) - 1;
  return values[std::min(index, values.size() - 1)];
}

// The counts since `w0` and `t0` were taken.
std::string WorkLines(const ChunkManager& chunks, const ChunkManager::WorkCounts& w0,
                      const ChunkDataManager::TerrainCounts& t0) {
  // Empty baselines give totals since counting began. A counter added to either struct must be
  // subtracted here before it is printed, or it would include start-up.
  ChunkManager::WorkCounts w = chunks.workCounts();
  ChunkDataManager::TerrainCounts t = chunks.chunkDataManager->terrainCounts();
  w.frames -= w0.frames, w.passes -= w0.passes, w.built -= w0.built, w.rebuilt -= w0.rebuilt;
  w.meshJobs -= w0.meshJobs, w.meshesAdopted -= w0.meshesAdopted, w.meshesStale -= w0.meshesStale;
  w.meshesBuiltHere -= w0.meshesBuiltHere, w.meshesTakenOver -= w0.meshesTakenOver,
      w.passesWaitingMesh -= w0.passesWaitingMesh;
  w.framesOverBudget -= w0.framesOverBudget, w.framesAtPassLimit -= w0.framesAtPassLimit;
  w.terrainSkips -= w0.terrainSkips, w.terrainMadeHere -= w0.terrainMadeHere, w.framesEmptyQueue -= w0.framesEmptyQueue;
  w.alreadyBuilt -= w0.alreadyBuilt, w.queuedFrames -= w0.queuedFrames;
  w.builtPassedOver -= w0.builtPassedOver, w.detailPasses -= w0.detailPasses;
  w.meshWaitSeconds -= w0.meshWaitSeconds, w.uploadCharged -= w0.uploadCharged;
  t.requested -= t0.requested, t.adoptedFinished -= t0.adoptedFinished, t.adoptedWaiting -= t0.adoptedWaiting;
  t.generatedInline -= t0.generatedInline, t.dropped -= t0.dropped, t.madeHere -= t0.madeHere;
  t.waitSeconds -= t0.waitSeconds;
  std::string out = fmt::format(
      "chunk work: {} frames, {} passes, {} built, {} rebuilt; frames ending at the budget {}, at the pass limit {}, "
      "with an empty load queue {}; passes waiting for a mesh {}; positions passed over for terrain {} (chunks of their "
      "terrain made here {}); queued positions found built already {}, built ones not queued {}; details loaded within a pass {}; frames in the "
      "load queue per built position {:.2f}\n",
      w.frames, w.passes, w.built, w.rebuilt, w.framesOverBudget, w.framesAtPassLimit, w.framesEmptyQueue,
      w.passesWaitingMesh, w.terrainSkips, w.terrainMadeHere, w.alreadyBuilt, w.builtPassedOver, w.detailPasses,
      w.built ? double(w.queuedFrames) / double(w.built) : 0.0);
  out += fmt::format(
      "meshes: {} jobs, {} adopted ({} of them unfinished, made or finished here), {} stale and built again, {} built "
      "without a job; {:.3f} s spent on unfinished ones; uploads charged to the budget {:.3f} s\n",
      w.meshJobs, w.meshesAdopted, w.meshesTakenOver, w.meshesStale, w.meshesBuiltHere, w.meshWaitSeconds,
      w.uploadCharged);
  out += fmt::format(
      "terrain: {} requested ({} made here, no worker having started it), {} adopted finished, {} waited for, {} "
      "made without a request, {} dropped; waited {:.3f} s\n",
      t.requested, t.madeHere, t.adoptedFinished, t.adoptedWaiting, t.generatedInline, t.dropped, t.waitSeconds);
  return out;
}

}  // namespace

double FlightBenchmark::BuiltShare(const ChunkManager& chunks) {
  // The same test as the streaming task's, for the camera it was last given.
  const glm::vec3 camera = chunks.GetCameraPosition();
  const Vec2i centre = ChunkManager::CameraChunk(camera);
  // Only the heading counts, so pitch is dropped. Looking straight up or down leaves a zero
  // vector, which makes every angle below 0 and lets the whole radius pass.
  glm::vec3 forward(chunks.GetCameraForward().x, 0.0f, chunks.GetCameraForward().z);
  const float length = glm::length(forward);
  forward = length > 0.00001f ? forward / length : glm::vec3(0.0f);
  const int r = chunks.GetRenderDistance();
  int asked = 0, built = 0;
  // Covers 2r by 2r positions, from centre - r to centre + r - 1: with r = 8 around chunk 0, that
  // is -8 to 7.
  for (int i = 0; i < 2 * r; ++i) {
    for (int j = 0; j < 2 * r; ++j) {
      const Vec2i p(centre.x - r + j, centre.y - r + i);
      const glm::vec3 v = glm::vec3(16.0f * float(p.x), 0.0f, 16.0f * float(p.y)) - glm::vec3(camera.x, 0.0f, camera.z);
      const float d = glm::length(v);
      const float lengths = d * glm::length(forward);
      // Rounding can push the cosine slightly past 1, where acos gives NaN; that would fail the
      // angle test and drop a chunk straight ahead.
      const float angle =
          lengths < 1e-15f ? 0.0f : glm::degrees(std::acos(std::clamp(glm::dot(v, forward) / lengths, -1.0f, 1.0f)));
      // With r = 8, a chunk 100 blocks away counts if it lies within 70 degrees of the heading,
      // while one 40 blocks away counts even behind the camera.
      if (!(d < 48.0f || (d < 16.0f * float(r) && angle < 70.0f))) continue;
      ++asked;
      // A chunk that is in the map but not active still counts as unbuilt.
      if (const auto it = chunks.chunkMap.find(p); it != chunks.chunkMap.end() && it->second->active) ++built;
    }
  }
  return asked == 0 ? 100.0 : 100.0 * built / asked;
}

void FlightBenchmark::BeforeFrame() { frameCpuStart_ = ThreadCpuSeconds(); }

bool FlightBenchmark::AfterFrame(double frameSeconds, glm::vec3& camera, const ChunkManager* chunks, bool startupOver) {
  if (!startupOver || !chunks) return true;
  // The first frame after start-up only takes the baselines; it is neither timed nor followed by a
  // camera move.
  if (!startupSeen_) {
    startupSeen_ = true;
    figures_.startupSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sceneStart_).count();
    figures_.startupWorkLines = WorkLines(*chunks, {}, {});
    startupWork_ = chunks->workCounts();
    startupTerrain_ = chunks->chunkDataManager->terrainCounts();
    return true;
  }
  // Rounded, not truncated, so a quotient falling just short of a whole number doesn't lose a
  // frame: 10 s gives 600.
  const int64_t flightFrames = int64_t(std::llround(double(seconds_) / kFrameSeconds));
  if (frames_ < flightFrames) {
    figures_.frameMs.push_back(frameSeconds * 1000.0);
    figures_.frameCpuMs.push_back((ThreadCpuSeconds() - frameCpuStart_) * 1000.0);
    ++frames_;
    // Sampled after the frame's CPU time is stored, so this scan isn't charged to the frame.
    if (frames_ % 60 == 0) figures_.builtPerSecond.push_back(BuiltShare(*chunks));
    camera.z += float(double(speed_) * kFrameSeconds);
    return true;
  }
  // The camera now stays put. Settling is counted in frames of 1/60 s, not wall time, and takes at
  // least one frame because the count rises before the test.
  ++settleFrames_;
  const bool settled = BuiltShare(*chunks) >= 100.0;
  if (!settled && double(settleFrames_) * kFrameSeconds < kSettleLimit) return true;
  // On a timeout settleSeconds keeps its negative start value, which Report takes to mean that
  // building didn't finish.
  if (settled) figures_.settleSeconds = double(settleFrames_) * kFrameSeconds;
  std::tie(figures_.residentKiB, figures_.peakResidentKiB) = ResidentMemory();
  figures_.builtChunks = chunks->activeChunks.size();
  figures_.chunkData = chunks->chunkDataManager->GetChunksInMemoryCount();
  figures_.workLines = WorkLines(*chunks, startupWork_, startupTerrain_);
  return false;
}

std::string FlightBenchmark::Report(unsigned workers) const {
  const auto& ms = figures_.frameMs;
  // The report text below spells out this limit itself, so changing kSlowFrameMs means changing
  // that text too.
  const auto slow = std::count_if(ms.begin(), ms.end(), [](double t) { return t > kSlowFrameMs; });
  std::string out = fmt::format("flight {} blocks/s for {} s, {} worker threads, start-up {:.3f} s\n", speed_, seconds_,
                                workers, figures_.startupSeconds);
  out += fmt::format("frames {}: p50 {:.2f} ms, p99 {:.2f} ms, max {:.2f} ms, {} over 16.7 ms\n", ms.size(),
                     Percentile(ms, 0.50), Percentile(ms, 0.99),
                     ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()), slow);
  // A slow frame whose thread was off the CPU for much of it waited: for a worker's
  // result, or for the cores, which others had.
  std::vector<size_t> slowest(ms.size());
  // Sorting indices instead of times keeps each slow frame tied to its own CPU time.
  for (size_t i = 0; i < slowest.size(); ++i) slowest[i] = i;
  std::sort(slowest.begin(), slowest.end(), [&ms](size_t a, size_t b) { return ms[a] > ms[b]; });
  // One frame in a hundred, but at least one if there are any: 600 frames keep 6, 50 keep 1, none
  // keep none.
  slowest.resize(std::min(slowest.size(), std::max<size_t>(1, ms.size() / 100)));
  std::vector<double> slowWall, slowCpu;
  for (const size_t i : slowest) {
    slowWall.push_back(ms[i]);
    if (i < figures_.frameCpuMs.size()) slowCpu.push_back(figures_.frameCpuMs[i]);
  }
  // The two medians are taken separately, so they may come from different frames.
  out += fmt::format(
      "slowest 1 % of frames ({}): median {:.2f} ms, of it on the CPU {:.2f} ms; all frames on the CPU: "
      "p50 {:.2f} ms, p99 {:.2f} ms\n",
      slowest.size(), Percentile(slowWall, 0.5), Percentile(slowCpu, 0.5), Percentile(figures_.frameCpuMs, 0.5),
      Percentile(figures_.frameCpuMs, 0.99));
  out += "built each second (% of the square asked for):";
  for (const double share : figures_.builtPerSecond) out += fmt::format(" {:.0f}", share);
  out += "\n";
  out += figures_.settleSeconds >= 0 ? fmt::format("after the stop, all built in {:.2f} s\n", figures_.settleSeconds)
                                     : fmt::format("after the stop, not all built within {:.0f} s\n", kSettleLimit);
  out += fmt::format("resident memory {} KiB (peak {} KiB), {} chunks built, {} chunk data\n", figures_.residentKiB,
                     figures_.peakResidentKiB, figures_.builtChunks, figures_.chunkData);
  // WorkLines returns several lines, each ending in a newline; the prefix lands on the first only.
  out += "in start-up, " + figures_.startupWorkLines;
  out += "after start-up, " + figures_.workLines;
  return out;
}

}  // namespace oak
