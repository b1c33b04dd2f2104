#pragma once
// A sound device that plays nothing and records everything: files exist by path only,
// a music channel plays until the test ends its track, and one-shots are listed.

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace oak::testing {

class FakeChannel final : public audio::MusicChannel {
 public:
  void SetClip(audio::ClipPtr clip) override {
    playing_ = false;
    clip_ = std::move(clip);
  }
  const audio::ClipPtr& clip() const override { return clip_; }
  void Play() override {
    if (!clip_) return;
    playing_ = true;
    started.push_back(clip_->name());
  }
  void Stop() override { playing_ = false; }
  bool IsPlaying() const override { return playing_; }
  void SetVolume(float v) override { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
  float volume() const override { return volume_; }

  // The track comes to its end by itself.
  void EndTrack() { playing_ = false; }
  std::string playingName() const { return playing_ ? clip_->name() : std::string(); }

  std::vector<std::string> started;  // names, in the order they were started

 private:
  audio::ClipPtr clip_;
  bool playing_ = false;
  float volume_ = 1;
};

class FakeAudioDevice final : public audio::AudioDevice {
 public:
  // A clip file at `path` (relative names are fine: the manager joins its assets folder).
  void AddFile(const std::filesystem::path& path) {
    files_[path] = std::make_shared<audio::AudioClip>(path.stem().string(), 1.0f);
  }

  std::vector<audio::ClipPtr> LoadClips(const std::filesystem::path& folder) override {
    std::vector<audio::ClipPtr> clips;
    for (const auto& [path, clip] : files_) {
      const auto rel = path.lexically_relative(folder);
      if (!rel.empty() && *rel.begin() != "..") clips.push_back(clip);
    }
    return clips;
  }
  // With `decodes` set the device asks for its files to be decoded elsewhere first, as a
  // real one does, and lists what it is handed.
  std::vector<std::filesystem::path> FilesToDecode(const std::filesystem::path& folder) const override {
    std::vector<std::filesystem::path> files;
    askedToDecode.push_back(folder);
    if (!decodes) return files;
    for (const auto& [path, clip] : files_) {
      const auto rel = path.lexically_relative(folder);
      if (!rel.empty() && *rel.begin() != ".." && std::find(handed.begin(), handed.end(), path) == handed.end())
        files.push_back(path);
    }
    return files;
  }
  void AddDecoded(const std::filesystem::path& file, audio::DecodedClip) override { handed.push_back(file); }
  void AddAwaited(const std::filesystem::path& file) override { awaited.push_back(file); }
  bool awaitsSamples(const audio::ClipPtr& clip) const override {
    for (const auto& file : awaited) {
      if (std::find(handed.begin(), handed.end(), file) == handed.end() && files_.at(file) == clip) return true;
    }
    return false;
  }
  std::unique_ptr<audio::MusicChannel> CreateChannel() override {
    auto c = std::make_unique<FakeChannel>();
    channels.push_back(c.get());
    return c;
  }
  void PlayOneShot(const audio::ClipPtr& clip, glm::vec3 position, float) override {
    oneShots.push_back({clip, position});
  }
  void SetListener(glm::vec3, glm::vec3, glm::vec3) override {}
  bool hasOutput() const override { return true; }

  struct OneShot {
    audio::ClipPtr clip;
    glm::vec3 position;
  };
  std::vector<FakeChannel*> channels;
  std::vector<OneShot> oneShots;
  bool decodes = false;
  std::vector<std::filesystem::path> handed;
  std::vector<std::filesystem::path> awaited;                // clips made before their samples, in order
  mutable std::vector<std::filesystem::path> askedToDecode;  // folders, in the order asked

 private:
  std::map<std::filesystem::path, audio::ClipPtr> files_;  // ordered by path, as a real listing
};

}  // namespace oak::testing
