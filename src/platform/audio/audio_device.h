#pragma once
// The sound device the game talks to. OpenAudioDevice gives the real one; when no output
// can be opened it warns once and gives a silent device with the same behaviour minus the
// sound, so the game never checks which one it has. Tests substitute a recording fake.
//
// Positions and directions are world coordinates in the renderer's right-handed frame
// (y up): the listener's right is forward x up.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_files.h"
#include "platform/audio/music_channel.h"

namespace oak::audio {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Every clip (.ogg, .wav) in `folder` and its sub-folders, ordered by path. A missing
  // folder gives none; a file that cannot be decoded is skipped with a warning.
  virtual std::vector<ClipPtr> LoadClips(const std::filesystem::path& folder) = 0;

  // Loading in two halves, so that the slow half (decoding) can run on a worker while the
  // device itself is used on the main thread only. The files under `folder` that
  // LoadClips would still decode, in its order; none for a device that never decodes.
  virtual std::vector<std::filesystem::path> FilesToDecode(const std::filesystem::path& folder) const {
    (void)folder;
    return {};
  }
  // Takes `file`'s samples decoded elsewhere (or why decoding failed), as LoadClips would
  // have made them, so that LoadClips finds the clip made. A file it already has is left as
  // it is.
  virtual void AddDecoded(const std::filesystem::path& file, DecodedClip decoded) {
    (void)file;
    (void)decoded;
  }
  // Makes the clip of `file` before its samples are decoded, from what its header tells,
  // so that LoadClips gives it in its place at once; FilesToDecode still lists the file
  // and AddDecoded later gives the same clip its samples. Until then the clip is silent
  // (`awaitsSamples`). A file whose header already shows that it cannot be decoded gets
  // no clip and the warning LoadClips would give; a stream found corrupt only when decoded
  // warns then and stays silent. A file the device has is left as it is; a device that
  // never decodes does nothing.
  virtual void AddAwaited(const std::filesystem::path& file) { (void)file; }
  // True while `clip` (made by AddAwaited) waits for its samples.
  virtual bool awaitsSamples(const ClipPtr& clip) const {
    (void)clip;
    return false;
  }

  virtual std::unique_ptr<MusicChannel> CreateChannel() = 0;

  // Plays `clip` once at `position` at `gain` (0 to 1, full volume 1), apart from every channel.
  virtual void PlayOneShot(const ClipPtr& clip, glm::vec3 position, float gain) = 0;

  virtual void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) = 0;

  // False for the silent device.
  virtual bool hasOutput() const = 0;
};

// Opens the default output. Never fails: without one it logs a single warning and
// returns the silent device.
std::unique_ptr<AudioDevice> OpenAudioDevice();

// The same, giving the warning back instead of logging it (empty when the output opened),
// so that the device may be opened on another thread and the warning logged in the
// caller's order.
struct OpenedAudioDevice {
  std::unique_ptr<AudioDevice> device;
  std::string warning;
};
OpenedAudioDevice TryOpenAudioDevice();

// A device that loads clips by name only (files are listed, not decoded) and plays
// nothing.
std::unique_ptr<AudioDevice> MakeSilentDevice();

}  // namespace oak::audio
