// The real device, with OpenAL Soft's wave writer standing in for a sound card. The
// writer mixes in real time, so each test plays, waits, closes the device and then reads
// what was written.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/audio/clip_preload.h"
#include "platform/audio/wav_fixture.h"
#include "platform/core/jobs.h"
#include "platform/core/log.h"

namespace oak::audio {
namespace {

namespace fs = std::filesystem;
using testing::ReadRecording;
using testing::Recorded;
using testing::WriteBytes;
using testing::WriteTone;

class WaveDeviceTest : public ::testing::Test {
 protected:
  // OpenAL Soft reads its configuration once per process, so every test of a process
  // shares one output file; ctest runs each test in its own process.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("oak-wave-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    WriteBytes(dir_ / "alsoft.conf",
               "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\n"
               "frequency=44100\n[wave]\nfile=" +
                   (dir_ / "out.wav").string() + "\n");
    setenv("ALSOFT_CONF", (dir_ / "alsoft.conf").c_str(), 1);
    unsetenv("ALSOFT_DRIVERS");
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

  // Closes the device so the writer finishes the file, then reads it.
  static Recorded Finish(std::unique_ptr<AudioDevice>& device) {
    device.reset();
    return ReadRecording(dir_ / "out.wav");
  }

  static inline fs::path dir_;
};

double ChannelRms(const Recorded& r, int channel) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = size_t(channel); i < r.samples.size(); i += size_t(r.channels), ++n)
    sum += double(r.samples[i]) * r.samples[i];
  return n ? std::sqrt(sum / double(n)) : 0;
}

int Peak(const Recorded& r) {
  int peak = 0;
  for (int16_t s : r.samples) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

TEST_F(WaveDeviceTest, ShippedDigSoundProducesSamples) {
  auto device = OpenAudioDevice();
  ASSERT_TRUE(device->hasOutput());
  const auto clips = device->LoadClips(fs::path(OAK_ASSETS_DIR) / "Audio" / "dig");
  ASSERT_FALSE(clips.empty());
  EXPECT_GT(clips.front()->length(), 0.1f);
  device->SetListener({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
  device->PlayOneShot(clips.front(), {0, 0, -1}, 1);
  Wait(0.6);
  const Recorded r = Finish(device);
  ASSERT_EQ(r.channels, 2);
  EXPECT_GT(r.samples.size(), 44100u);  // about 0.6 s of stereo frames
  EXPECT_GT(Peak(r), 3000);
}

TEST_F(WaveDeviceTest, ClipsDecodedOnWorkersSoundAsIfTheDeviceHadDecodedThem) {
  WriteTone(dir_ / "preload" / "tone.wav", 0.4f);
  WriteBytes(dir_ / "preload" / "broken.ogg", "not a sound");
  auto device = OpenAudioDevice();
  JobSystem jobs(2);
  LogCapture log;
  ClipPreload preload(*device, &jobs, {dir_ / "preload"});
  preload.Deliver(dir_ / "preload");
  EXPECT_TRUE(device->FilesToDecode(dir_ / "preload").empty());
  EXPECT_EQ(log.CountContaining("broken.ogg"), 1) << "the warning comes when the file is handed over";
  const auto clips = device->LoadClips(dir_ / "preload");
  EXPECT_EQ(log.CountContaining("broken.ogg"), 1) << "and only then";
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0]->name(), "tone");
  EXPECT_NEAR(clips[0]->length(), 0.4f, 0.001f);
  device->SetListener({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
  device->PlayOneShot(clips[0], {0, 0, -1}, 1);
  Wait(0.3);
  EXPECT_GT(Peak(Finish(device)), 3000);
}

// A clip made before its samples holds its place in the folder's list from the start, is
// silent until they come, and then sounds; a file whose header shows it broken gets none.
TEST_F(WaveDeviceTest, AClipAwaitingItsSamplesKeepsItsPlaceAndSoundsOnceTheyCome) {
  const fs::path folder = dir_ / "awaited";
  WriteTone(folder / "a.wav", 0.2f);
  WriteTone(folder / "b.wav", 0.4f);
  WriteBytes(folder / "broken.ogg", "not a sound");
  auto device = OpenAudioDevice();
  LogCapture log;
  device->AddAwaited(folder / "b.wav");
  device->AddAwaited(folder / "broken.ogg");
  EXPECT_EQ(log.CountContaining("broken.ogg"), 1);
  EXPECT_EQ(device->FilesToDecode(folder), (std::vector<fs::path>{folder / "a.wav", folder / "b.wav"}));
  const auto clips = device->LoadClips(folder);
  EXPECT_EQ(log.CountContaining("broken.ogg"), 1) << "warned once";
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[1]->name(), "b");
  EXPECT_NEAR(clips[1]->length(), 0.4f, 0.001f);
  EXPECT_FALSE(device->awaitsSamples(clips[0]));
  EXPECT_TRUE(device->awaitsSamples(clips[1]));
  device->AddDecoded(folder / "b.wav", TryDecodeClipFile(folder / "b.wav"));
  EXPECT_FALSE(device->awaitsSamples(clips[1]));
  EXPECT_TRUE(device->FilesToDecode(folder).empty());
  EXPECT_EQ(device->LoadClips(folder), clips) << "the same clip objects, in the same places";
  device->SetListener({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
  device->PlayOneShot(clips[1], {0, 0, -1}, 1);
  Wait(0.3);
  EXPECT_GT(Peak(Finish(device)), 3000);
}

// The header's length of a shipped track is the length its decoding gives.
TEST(ClipHeader, LengthOfAShippedTrackIsItsDecodedLength) {
  const auto files = ListClipFiles(fs::path(OAK_ASSETS_DIR) / "Audio" / "music" / "menu");
  ASSERT_FALSE(files.empty());
  const ClipHeader header = ProbeClipFile(files.front());
  EXPECT_EQ(header.error, "");
  EXPECT_EQ(header.seconds, DecodeClipFile(files.front()).seconds());
  EXPECT_NE(ProbeClipFile(fs::temp_directory_path() / "oak-no-such-sound.ogg").error, "");
}

TEST_F(WaveDeviceTest, OneShotIsHeardFromItsSideOfTheListener) {
  WriteTone(dir_ / "pan" / "tone.wav", 0.4f);
  auto device = OpenAudioDevice();
  const auto clips = device->LoadClips(dir_ / "pan");
  ASSERT_EQ(clips.size(), 1u);
  // Facing -x with y up, the listener's right is -z.
  device->SetListener({10, 0, 10}, {-1, 0, 0}, {0, 1, 0});
  device->PlayOneShot(clips[0], {10, 0, 7}, 1);
  Wait(0.5);
  const Recorded r = Finish(device);
  EXPECT_GT(ChannelRms(r, 1), 2 * ChannelRms(r, 0));
}

TEST_F(WaveDeviceTest, MusicChannelPlaysOnceAndKeepsVolumeInRange) {
  WriteTone(dir_ / "music" / "short.wav", 0.2f);
  WriteBytes(dir_ / "music" / "broken.ogg", "not a sound");
  auto device = OpenAudioDevice();
  LogCapture log;
  const auto clips = device->LoadClips(dir_ / "music");
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0]->name(), "short");
  EXPECT_NEAR(clips[0]->length(), 0.2f, 0.001f);
  EXPECT_EQ(log.CountContaining("broken.ogg"), 1);
  EXPECT_EQ(device->LoadClips(dir_ / "music")[0], clips[0]) << "the same file gives the same clip";
  EXPECT_EQ(log.CountContaining("broken.ogg"), 1) << "a bad file warns once";

  auto channel = device->CreateChannel();
  EXPECT_FALSE(channel->hasClip());
  channel->Play();
  EXPECT_FALSE(channel->IsPlaying());
  channel->SetClip(clips[0]);
  channel->Play();
  EXPECT_TRUE(channel->IsPlaying());
  Wait(0.5);
  EXPECT_FALSE(channel->IsPlaying()) << "music never loops";
  EXPECT_TRUE(channel->hasClip());
  channel->SetVolume(-0.25f);
  EXPECT_EQ(channel->volume(), 0.0f);
  channel->SetVolume(3.0f);
  EXPECT_EQ(channel->volume(), 1.0f);
  channel->Play();
  channel->SetClip(nullptr);
  EXPECT_FALSE(channel->IsPlaying());
  EXPECT_FALSE(channel->hasClip());

  // A channel that outlives its device does nothing rather than touch a closed device.
  channel->SetClip(clips[0]);
  device.reset();
  channel->Play();
  EXPECT_FALSE(channel->IsPlaying());
}

}  // namespace
}  // namespace oak::audio
