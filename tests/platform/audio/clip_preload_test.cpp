/*
 * Runs ClipPreload with zero, one and three workers against a device that only keeps a record.
 * Each test builds the preload over folders of generated files; the first waits until it is ready
 * and delivers folder by folder, the second destroys it undelivered. The results are read from two
 * places: the list of what was handed over, and the files the device still reports as its own to
 * decode.
 */
#include "platform/audio/clip_preload.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "platform/audio/wav_fixture.h"

namespace oak::audio {
namespace {

namespace fs = std::filesystem;
using testing::WriteBytes;
using testing::WriteTone;

// Decodes nothing itself: records what it is handed, in order.
class RecordingDevice final : public AudioDevice {
 public:
  struct Handed {
    std::string file;  // relative to the test folder
    size_t samples;
    std::string error;
  };

  explicit RecordingDevice(fs::path root) : root_(std::move(root)) {}

  // Leaves out what was already handed over, so the answer shrinks with each AddDecoded call. Both
  // sides normalise the path, so different spellings of one file match.
  std::vector<fs::path> FilesToDecode(const fs::path& folder) const override {
    std::vector<fs::path> files = ListClipFiles(folder);
    std::erase_if(files, [this](const fs::path& f) { return added_.contains(f.lexically_normal()); });
    return files;
  }
  // The set swallows a repeated file but the list does not, so a second handover shows up as an
  // extra entry. A file that failed to decode is marked as added too, and its error is kept.
  void AddDecoded(const fs::path& file, DecodedClip decoded) override {
    added_.insert(file.lexically_normal());
    handed.push_back({file.lexically_relative(root_).string(), decoded.pcm.samples.size(), decoded.error});
  }
  std::vector<ClipPtr> LoadClips(const fs::path&) override { return {}; }
  // There is no channel behind this device, so code under test must not use the result.
  std::unique_ptr<MusicChannel> CreateChannel() override { return nullptr; }
  void PlayOneShot(const ClipPtr&, glm::vec3, float) override {}
  void SetListener(glm::vec3, glm::vec3, glm::vec3) override {}
  bool hasOutput() const override { return true; }

  std::vector<Handed> handed;

 private:
  fs::path root_;
  std::set<fs::path> added_;
};

class ClipPreloadTest : public ::testing::TestWithParam<unsigned> {
 protected:
  // The folder name holds the worker count but not the test name, so both tests of one process can
  // get the same path; it is emptied first.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("oak-clip-preload-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    fs::remove_all(dir_);
    WriteTone(dir_ / "music" / "b.wav", 0.5f);
    WriteTone(dir_ / "music" / "sub" / "a.wav", 0.25f);
    WriteBytes(dir_ / "music" / "broken.ogg", "not a sound");
    WriteTone(dir_ / "dig" / "stone.wav", 0.1f);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Waits for the workers, with a deadline rather than a fixed time.
  static void WaitUntilReady(const ClipPreload& preload) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!preload.ready() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(preload.ready());
  }

  fs::path dir_;
};

TEST_P(ClipPreloadTest, HandsEachFileOverOnceInPathOrderFolderByFolder) {
  JobSystem jobs(GetParam());
  RecordingDevice device(dir_);
  // The sub-folder is listed again on its own; its file is decoded once, for the first.
  ClipPreload preload(device, &jobs, {dir_ / "music", dir_ / "music" / "sub", dir_ / "dig"});
  WaitUntilReady(preload);
  preload.Deliver(dir_ / "music");
  preload.Deliver(dir_ / "music" / "sub");
  // With no workers the preload still reports ready, but delivering adds nothing and the files
  // stay listed for the device.
  if (GetParam() == 0) {
    EXPECT_TRUE(device.handed.empty()) << "without workers the device decodes for itself";
    EXPECT_EQ(device.FilesToDecode(dir_ / "dig").size(), 1u);
    return;
  }
  // Two from music and one from its sub-folder; delivering music/sub added none, and dig has not
  // been delivered yet.
  ASSERT_EQ(device.handed.size(), 3u);
  EXPECT_EQ(device.handed[0].file, "music/b.wav");
  // Half a second at 22050 samples per second.
  EXPECT_EQ(device.handed[0].samples, 11025u);
  EXPECT_EQ(device.handed[1].file, "music/broken.ogg");
  EXPECT_NE(device.handed[1].error.find("broken.ogg"), std::string::npos) << device.handed[1].error;
  EXPECT_EQ(device.handed[2].file, "music/sub/a.wav");
  EXPECT_EQ(device.handed[2].samples, DecodeClipFile(dir_ / "music" / "sub" / "a.wav").samples.size());
  EXPECT_TRUE(device.handed[2].error.empty());
  // stone.wav is already decoded here, but the device learns of a file only through AddDecoded.
  EXPECT_FALSE(device.FilesToDecode(dir_ / "dig").empty()) << "a folder not yet delivered stays with the preload";
  preload.Deliver(dir_ / "dig");
  ASSERT_EQ(device.handed.size(), 4u);
  EXPECT_EQ(device.handed[3].file, "dig/stone.wav");
}

TEST_P(ClipPreloadTest, DroppedBeforeDeliveryHandsNothingOver) {
  JobSystem jobs(GetParam());
  RecordingDevice device(dir_);
  { ClipPreload preload(device, &jobs, {dir_ / "music", dir_ / "dig"}); }
  EXPECT_TRUE(device.handed.empty());
  EXPECT_EQ(device.FilesToDecode(dir_ / "music").size(), 3u);
}

// The suffix makes readable test names such as 3Workers; GoogleTest accepts only letters, digits
// and underscores there.
INSTANTIATE_TEST_SUITE_P(Workers, ClipPreloadTest, ::testing::Values(0u, 1u, 3u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                           return std::to_string(info.param) + "Workers";
                         });

}  // namespace
}  // namespace oak::audio
