// Without any usable output the device warns once and the game goes on silently.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "platform/audio/audio_device.h"
#include "platform/audio/wav_fixture.h"
#include "platform/core/log.h"

namespace oak::audio {
namespace {

namespace fs = std::filesystem;

TEST(NoSoundDevice, WarnsOnceThenLoadsNamesAndPlaysNothing) {
  // A driver list naming no real backend leaves OpenAL Soft with nothing to open.
  setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
  unsetenv("ALSOFT_CONF");
  const fs::path dir = fs::temp_directory_path() / ("oak-no-device-" + std::to_string(::getpid()));
  testing::WriteTone(dir / "dig" / "stone1.wav", 0.2f);
  testing::WriteTone(dir / "dig" / "more" / "grass1.wav", 0.2f);

  LogCapture log;
  auto device = OpenAudioDevice();
  EXPECT_FALSE(device->hasOutput());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);

  const auto clips = device->LoadClips(dir / "dig");
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0]->name(), "grass1");
  EXPECT_EQ(clips[1]->name(), "stone1");
  EXPECT_EQ(device->LoadClips(dir / "dig" / "more")[0], clips[0]);

  auto channel = device->CreateChannel();
  channel->SetClip(clips[0]);
  channel->Play();
  EXPECT_FALSE(channel->IsPlaying());
  EXPECT_TRUE(channel->hasClip());
  channel->SetVolume(-1);
  EXPECT_EQ(channel->volume(), 0.0f);
  device->PlayOneShot(clips[1], {1, 2, 3}, 1);
  device->SetListener({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
  EXPECT_EQ(log.lines().size(), 1u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace oak::audio
