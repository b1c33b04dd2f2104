/*
 * Drives a run from a small command script and measures it: it flies the camera, edits blocks,
 * follows chunks and memory, and writes a report. FromEnvironment parses the script; after that
 * BeforeFrame acts on the world ahead of a frame, AfterFrame observes the result, and Finish
 * writes the totals. Both frame hooks wait for Started, which guards the world pointers their
 * helpers use unchecked. Two clocks run side by side: frames_ counts every AfterFrame call,
 * framesAfterStartup_ just the frames begun once the world was ready.
 */
#include "app/test_script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "blocks/block_types.h"
#include "core/game_manager.h"
#include "core/world.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/renderer.h"
#include "render/chunk_manager.h"

namespace oak {

namespace {

// A minute of 60 frames a second, counted in frames and not by the clock.
constexpr int64_t kFramesPerMinute = 60 * 60;
// AIR is among them, so the edits remove blocks as well as place them.
constexpr BlockId kEditBlocks[] = {BlockTypes::STONE, BlockTypes::GLOWSTONE, BlockTypes::PLANKS_OAK, BlockTypes::AIR,
                                   BlockTypes::DIAMOND};

// The second field of statm is the resident size in pages; with 4096-byte pages each counts as 4
// KB. If the file cannot be read, the result is 0.
int64_t ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What the C heap holds: in use by the program, and free but kept from the system. Beside
// the resident size it tells a leak from fragmentation from memory the heap never sees
// (a GL driver's own mappings).
struct HeapKb {
  int64_t used = 0;
  int64_t free = 0;
};
HeapKb HeapNow() {
#ifdef __GLIBC__
  const struct mallinfo2 info = mallinfo2();
  // Large allocations that glibc maps on their own are counted in hblkhd and not in uordblks, so
  // the two are added.
  return {int64_t((info.uordblks + info.hblkhd) / 1024), int64_t(info.fordblks / 1024)};
#else
  // Zeros here mean the heap was not measured.
  return {};
#endif
}

// Null until a world exists and is initialized. The per-frame helpers rely on Started having
// checked this; SampleMemory checks for itself, because Finish may call it without a running
// world.
ChunkManager* ActiveChunkManager() {
  World* world = World::activeWorld;
  return world && world->IsInitialized() ? world->chunkManager : nullptr;
}

}  // namespace

// Returns null when the variable is unset or empty, so a normal run has no script. A script that
// cannot be used throws out of here.
std::unique_ptr<TestScript> TestScript::FromEnvironment() {
  const char* script = std::getenv("OAK_TEST_SCRIPT");
  if (!script || !*script) return nullptr;
  std::unique_ptr<TestScript> result(new TestScript());
  result->Parse(script);
  Log::Warningf("Test script {} is driving this run", script);
  return result;
}

TestScript::~TestScript() {
  if (journal_) std::fclose(journal_);
}

// Takes one command a line; '#' starts a comment and blank lines are skipped. An unknown command
// or a bad argument throws with the line number, so a mistyped script stops the run instead of
// testing less than intended.
void TestScript::Parse(const std::filesystem::path& script) {
  std::ifstream in(script);
  if (!in) throw std::runtime_error(fmt::format("Could not read test script {}", script.string()));
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string command;
    if (!(words >> command)) continue;
    std::string file;
    bool ok = true;
    if (command == "edit-every") {
      // Zero is refused because BeforeFrame takes it to mean no edits.
      ok = bool(words >> editEvery_) && editEvery_ > 0;
    } else if (command == "journal") {
      // Opened for appending, so the lines of an earlier run are kept.
      ok = bool(words >> file) && (journal_ = std::fopen(file.c_str(), "a")) != nullptr;
    } else if (command == "fly") {
      // Speed in blocks a second, then the frame after start-up at which to turn back; a negative
      // frame means no turn.
      ok = bool(words >> flySpeed_ >> turnFrame_);
    } else if (command == "sample-every") {
      // Has to be a multiple of 60 because AfterFrame calls SampleMemory once in 60 frames; the
      // window test there depends on it.
      ok = bool(words >> sampleEvery_) && sampleEvery_ >= 60 && sampleEvery_ % 60 == 0;
    } else if (command == "pool-check") {
      poolCheck_ = true;
    } else if (command == "report") {
      ok = bool(words >> file);
      report_ = file;
    } else {
      ok = false;
    }
    if (!ok) throw std::runtime_error(fmt::format("{}:{}: cannot use \"{}\"", script.string(), number, line));
  }
}

bool TestScript::Started() const {
  return GameManager::instance && !GameManager::instance->isInStartup && ActiveChunkManager();
}

void TestScript::BeforeFrame(float frameTime) {
  if (!Started()) return;
  ++framesAfterStartup_;
  gfx::Camera* camera = World::activeWorld->mainCamera;
  if (camera && flySpeed_ != 0) {
    // Done on the first counted frame, before the camera is first moved.
    if (framesAfterStartup_ == 1) StopCameraDrivers();
    // With "fly 20 600", frames 1 to 599 head along +x and frame 600 onwards heads back along -x.
    const bool back = turnFrame_ >= 0 && framesAfterStartup_ >= turnFrame_;
    // Looking where it flies, so the chunks ahead are the visible ones.
    camera->rotation = glm::angleAxis(glm::radians(back ? -90.0f : 90.0f), glm::vec3(0, 1, 0));
    // Scaled by the frame time: 20 blocks a second at 1/60 s frames moves a third of a block.
    camera->position.x += (back ? -flySpeed_ : flySpeed_) * frameTime;
  }
  // Comes after the flight step, so the edits centre on where the camera is now.
  if (editEvery_ > 0 && framesAfterStartup_ % editEvery_ == 0) Edit();
}

// The flight owns the camera: whatever else places it each frame (the player's body and
// look) is switched off, found by its scene name so this hook needs no game header for it.
void TestScript::StopCameraDrivers() {
  for (const auto& behaviour : World::activeWorld->scene().behaviours()) {
    if (behaviour->name() == "Player" && behaviour->isActive()) behaviour->SetActive(false);
  }
}

// Cells over a 9 x 9 area around the camera, high enough to be above any terrain, so each
// edit lands in a built chunk and later edits of a cell override earlier ones.
void TestScript::Edit() {
  const gfx::Camera* camera = World::activeWorld->mainCamera;
  const glm::vec3 at = camera ? camera->position : glm::vec3(8, 96, 8);
  // Refused edits count too, so a refused cell is passed over and not tried forever.
  const int64_t k = editsAccepted_ + editsRefused_;
  // For k = 100 the offsets are 100 % 9 - 4 = -3 in x and 11 % 9 - 4 = -2 in z, the height is 101
  // and the block is STONE. Each 81 edits go up one layer, and after 20 layers the height starts
  // again at 100.
  const int32_t x = int32_t(std::floor(at.x)) + int32_t(k % 9) - 4;
  const int32_t z = int32_t(std::floor(at.z)) + int32_t(k / 9 % 9) - 4;
  const int32_t y = 100 + int32_t(k / 81 % 20);
  const BlockId block = kEditBlocks[k % std::size(kEditBlocks)];
  bool accepted = false;
  // An exception is logged and counted as a refusal, so one failed edit does not end the run.
  try {
    accepted = World::activeWorld->Modify(x, y, z, block);
  } catch (const std::exception& e) {
    Log::Warningf("Test script edit at ({}, {}, {}) failed: {}", x, y, z, e.what());
  }
  if (!accepted) {
    ++editsRefused_;
    return;
  }
  ++editsAccepted_;
  if (journal_) {
    // Fields are x, y, z, block id and the number of frames finished before this one. Flushing at
    // once hands the line to the system, so it outlasts a process that is killed later.
    std::fprintf(journal_, "%d %d %d %d %lld\n", x, y, z, int(block), static_cast<long long>(frames_));
    std::fflush(journal_);
  }
}

void TestScript::AfterFrame() {
  ++frames_;
  if (!Started()) return;
  CountChunks();
  if (poolCheck_) CheckPool();
  if (frames_ % 60 == 0) SampleMemory();
}

// Every chunk object is either idle in the pool or built in the map, never both or neither,
// and there are 4 x renderDistance^2 of them in all.
void TestScript::CheckPool() {
  const ChunkManager& manager = *ActiveChunkManager();
  const size_t expected = size_t(4) * size_t(manager.GetRenderDistance()) * size_t(manager.GetRenderDistance());
  // As a set, this is smaller than the pool when a chunk was returned twice, which the size
  // comparison below catches.
  std::unordered_set<const Chunk*> pooled(manager.chunkPool.begin(), manager.chunkPool.end());
  bool ok = manager.chunks().size() == expected && pooled.size() == manager.chunkPool.size() &&
            pooled.size() + manager.chunkMap.size() == expected;
  // Matching totals could still hide a chunk that is in both places while another is in neither.
  // At render distance 16 the expected total is 4 x 16 x 16 = 1024.
  for (const auto& [position, chunk] : manager.chunkMap) ok = ok && !pooled.contains(chunk);
  if (!ok) {
    ++poolViolations_;
    Log::Warningf("Chunk pool out of step at frame {}: {} pooled, {} built, {} objects, {} expected", frames_,
                  manager.chunkPool.size(), manager.chunkMap.size(), manager.chunks().size(), expected);
  }
}

// Compares the map with built_, the positions seen at the previous call: those gone count as
// unloaded, new ones as loaded. A chunk that leaves and returns between two calls goes unnoticed.
void TestScript::CountChunks() {
  const ChunkManager& manager = *ActiveChunkManager();
  for (auto it = built_.begin(); it != built_.end();) {
    if (manager.chunkMap.contains(*it)) {
      ++it;
    } else {
      ++chunksUnloaded_;
      // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
      it = built_.erase(it);
    }
  }
  for (const auto& [position, chunk] : manager.chunkMap) chunksLoaded_ += built_.insert(position).second ? 1 : 0;
  if (manager.chunkDataManager) chunkDataMax_ = std::max(chunkDataMax_, manager.chunkDataManager->data.size());
}

namespace {
// What a chunk object still holds of built meshes (the bridge frees them once uploaded).
int64_t MeshBytes(const ChunkMesh& mesh) {
  // Capacity and not size, since a cleared vector still holds its memory.
  return int64_t(mesh.positions.capacity() * sizeof(glm::vec3) + mesh.normals.capacity() * sizeof(glm::vec3) +
                 mesh.uv0.capacity() * sizeof(glm::vec2) + mesh.colors.capacity() * sizeof(Rgba8) +
                 mesh.indices.capacity() * sizeof(uint32_t) +
                 mesh.packed.packed.vertices.capacity() * sizeof(gfx::PackedVertex));
}
}  // namespace

void TestScript::SampleMemory() {
  const int64_t rss = ResidentKb();
  peakRssKb_ = std::max(peakRssKb_, rss);
  // Keeps the highest reading of the first minute, not the one at its end.
  if (framesAfterStartup_ <= kFramesPerMinute) rssAtOneMinuteKb_ = std::max(rssAtOneMinuteKb_, rss);
  // Calls come 60 frames apart but start-up may end between them, so a remainder of 0 might never
  // occur. Accepting remainders 0 to 59 lets through one periodic call per period: with a period
  // of 600, calls at 50, 110 and so on to 650 record at 50 and 650.
  if (framesAfterStartup_ % sampleEvery_ >= 60) return;
  const auto sample = [this](const char* name, int64_t value) {
    // Rows are made on first use and found by name, so the report lists them in the order they
    // were first sampled.
    auto row = std::find_if(samples_.begin(), samples_.end(), [name](const auto& r) { return r.first == name; });
    if (row == samples_.end()) row = samples_.insert(samples_.end(), {name, {}});
    row->second.push_back(value);
  };
  sample("rss_kb", rss);
  const HeapKb heap = HeapNow();
  sample("heap_used_kb", heap.used);
  sample("heap_free_kb", heap.free);
  const ChunkManager* manager = ActiveChunkManager();
  // Returning here leaves the rows below one value shorter than the memory rows above.
  if (!manager) return;
  int64_t meshBytes = 0;
  for (const auto& chunk : manager->chunks()) meshBytes += MeshBytes(chunk->mesh);
  sample("chunk_mesh_cpu_kb", meshBytes / 1024);
  if (const ChunkDataManager* data = manager->chunkDataManager.get()) {
    sample("chunk_data", int64_t(data->data.size()));
    sample("light_arrays", std::count_if(data->data.begin(), data->data.end(),
                                         [](const auto& entry) { return entry.second->light != nullptr; }));
    sample("terrain_pending", int64_t(data->PendingTerrainCount()));
  }
  if (const gfx::Renderer* renderer = World::activeWorld->scene().engine().devices().renderer) {
    const gfx::MeshMemory memory = renderer->meshMemory();
    sample("gpu_meshes", int64_t(memory.chunks));
    sample("gpu_mesh_kb", int64_t(memory.vertexBytes + memory.indexBytes) / 1024);
    sample("gpu_mesh_objects", int64_t(memory.meshObjects));
    sample("gpu_mesh_objects_made", renderer->stats().meshObjectsMade);
  }
}

// Takes a last reading first, so the peak covers the end of the run even when no report was asked
// for.
void TestScript::Finish() {
  SampleMemory();
  if (report_.empty()) return;
  // Replaces an earlier report, unlike the journal, which grows.
  std::ofstream out(report_);
  out << "frames " << frames_ << "\nframes_after_startup " << framesAfterStartup_ << "\nchunks_loaded " << chunksLoaded_
      << "\nchunks_unloaded " << chunksUnloaded_ << "\npool_violations " << poolViolations_ << "\nedits_accepted "
      << editsAccepted_ << "\nedits_refused " << editsRefused_ << "\nrss_first_minute_kb " << rssAtOneMinuteKb_
      << "\npeak_rss_kb " << peakRssKb_ << "\nchunk_data_max " << chunkDataMax_ << "\nsample_every_frames "
      << sampleEvery_ << "\n";
  // One line per row: the name, then its values from oldest to newest.
  for (const auto& [name, values] : samples_) {
    out << name;
    for (const int64_t value : values) out << ' ' << value;
    out << "\n";
  }
  const HeapKb heap = HeapNow();
  out << "rss_at_end_kb " << ResidentKb() << "\nheap_used_at_end_kb " << heap.used << "\nheap_free_at_end_kb "
      << heap.free << "\n";
  // Stream errors stick, so this one test also catches a failed open or an earlier failed write.
  if (!out) Log::Warningf("Test script could not write its report {}", report_.string());
}

}  // namespace oak
