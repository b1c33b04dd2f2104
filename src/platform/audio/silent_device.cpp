/*
 * Provides an audio device for running without sound output. Clips still load as shared objects,
 * but with a length of zero, and channels remember their clip and volume while playing nothing.
 * Callers can therefore use the AudioDevice interface unchanged and ask hasOutput when the
 * difference matters.
 */
#include <map>

#include "platform/audio/audio_device.h"
#include "platform/audio/clip_files.h"

namespace oak::audio {
namespace {

class SilentChannel final : public MusicChannel {
 public:
  void SetClip(ClipPtr clip) override { clip_ = std::move(clip); }
  const ClipPtr& clip() const override { return clip_; }
  void Play() override {}
  void Stop() override {}
  bool IsPlaying() const override { return false; }
  // Clamps to 0..1, so 1.5 is stored as 1 and -0.2 as 0.
  void SetVolume(float volume) override { volume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume); }
  float volume() const override { return volume_; }

 private:
  ClipPtr clip_;
  float volume_ = 1;
};

class SilentDevice final : public AudioDevice {
 public:
  std::vector<ClipPtr> LoadClips(const std::filesystem::path& folder) override {
    std::vector<ClipPtr> clips;
    for (const auto& file : ListClipFiles(folder)) {
      // The normalized path is the key, so "a/./b" and "a/b" share one clip. A new key starts as a
      // null pointer, which the next line fills in place through the reference.
      ClipPtr& clip = cache_[file.lexically_normal()];
      if (!clip) clip = std::make_shared<AudioClip>(file.stem().string(), 0.0f);
      clips.push_back(clip);
    }
    return clips;
  }
  std::unique_ptr<MusicChannel> CreateChannel() override { return std::make_unique<SilentChannel>(); }
  void PlayOneShot(const ClipPtr&, glm::vec3, float) override {}
  void SetListener(glm::vec3, glm::vec3, glm::vec3) override {}
  bool hasOutput() const override { return false; }

 private:
  std::map<std::filesystem::path, ClipPtr> cache_;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeSilentDevice() { return std::make_unique<SilentDevice>(); }

}  // namespace oak::audio
