/*
 * Plays sound through OpenAL: music channels with a source each, and a device that owns the
 * context, a ring of voices for one-shots and a clip cache keyed by normalised path. A file enters
 * the cache decoded on the spot by LoadClips, decoded elsewhere through AddDecoded, or merely
 * probed by AddAwaited, whose clip has an empty buffer for AddDecoded to fill later. Clips carry
 * plain buffer handles, which the device deletes at its end. The context must be current before
 * the device object is built, because its constructor already calls OpenAL; if opening fails, the
 * caller gets the silent device and a warning text.
 */
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <map>

#include "platform/audio/audio_device.h"
#include "platform/audio/clip_files.h"
#include "platform/core/log.h"

namespace oak::audio {
namespace {

// Enough simultaneous one-shots for rapid digging; when all are busy the one that
// started first is cut short.
constexpr int kOneShotVoices = 16;
// Inverse-distance roll-off: full volume within one block, quieter beyond, never below
// what 500 blocks give.
constexpr float kReferenceDistance = 1.0f;
// With OpenAL's default roll-off factor of 1 the gain is 1 / distance here: 4 blocks give 0.25,
// 500 and more give 0.002.
constexpr float kMaxDistance = 500.0f;

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Channels outlive nothing they need: they hold this token and stop touching OpenAL once
// the device is gone.
struct Liveness {};

// After construction each OpenAL call is guarded by live(), so a channel may be used or destroyed
// after its device. clip() and volume() answer from members and keep working then.
class OpenAlChannel final : public MusicChannel {
 public:
  explicit OpenAlChannel(std::weak_ptr<Liveness> device) : device_(std::move(device)) {
    alGenSources(1, &source_);
    // Music follows the listener: no position, no roll-off.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0, 0, 0);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0);
    alSourcei(source_, AL_LOOPING, AL_FALSE);
  }
  ~OpenAlChannel() override {
    if (live()) alDeleteSources(1, &source_);
  }

  void SetClip(ClipPtr clip) override {
    if (!live()) return;
    // OpenAL refuses a new buffer on a playing source, so the stop comes first. Buffer 0 detaches
    // the old one.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, clip ? ALint(clip->buffer()) : 0);
    clip_ = std::move(clip);
  }
  const ClipPtr& clip() const override { return clip_; }
  void Play() override {
    if (live() && clip_ && clip_->buffer() != 0) alSourcePlay(source_);
  }
  void Stop() override {
    if (live()) alSourceStop(source_);
  }
  bool IsPlaying() const override {
    if (!live()) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }
  void SetVolume(float volume) override {
    volume_ = Clamp01(volume);
    if (live()) alSourcef(source_, AL_GAIN, volume_);
  }
  float volume() const override { return volume_; }

 private:
  // Expires when the device destructor drops the only strong reference.
  bool live() const { return !device_.expired(); }
  std::weak_ptr<Liveness> device_;
  ALuint source_ = 0;
  ClipPtr clip_;
  float volume_ = 1;
};

class OpenAlDevice final : public AudioDevice {
 public:
  OpenAlDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alGenSources(kOneShotVoices, voices_.data());
    for (ALuint v : voices_) {
      alSourcef(v, AL_REFERENCE_DISTANCE, kReferenceDistance);
      alSourcef(v, AL_MAX_DISTANCE, kMaxDistance);
      alSourcef(v, AL_GAIN, 1.0f);
    }
  }
  ~OpenAlDevice() override {
    // Goes first, so that channels still around stop calling OpenAL before anything is torn down.
    liveness_.reset();
    // Voices go before the buffers, because OpenAL does not delete a buffer that a source still
    // holds.
    alDeleteSources(kOneShotVoices, voices_.data());
    for (auto& [path, clip] : cache_) {
      if (!clip) continue;
      const ALuint buffer = clip->buffer();
      alDeleteBuffers(1, &buffer);
    }
    // A context must not be current when destroyed, and a device cannot be closed while it still
    // has contexts.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  std::vector<ClipPtr> LoadClips(const std::filesystem::path& folder) override;
  std::vector<std::filesystem::path> FilesToDecode(const std::filesystem::path& folder) const override;
  void AddDecoded(const std::filesystem::path& file, DecodedClip decoded) override;
  void AddAwaited(const std::filesystem::path& file) override;
  bool awaitsSamples(const ClipPtr& clip) const override;
  std::unique_ptr<MusicChannel> CreateChannel() override { return std::make_unique<OpenAlChannel>(liveness_); }
  void PlayOneShot(const ClipPtr& clip, glm::vec3 position, float gain) override;
  void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) override {
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    // OpenAL takes both vectors as one array, forward first.
    const std::array<ALfloat, 6> orientation{forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation.data());
  }
  bool hasOutput() const override { return true; }

 private:
  // The clip of `file`, or null (with a warning) when it has no samples to give.
  ClipPtr MakeClip(const std::filesystem::path& file, const DecodedClip& decoded);
  // Puts `pcm` into `buffer`; false (with a warning) when the device refuses it.
  static bool FillBuffer(ALuint buffer, const std::filesystem::path& file, const Pcm& pcm);

  ALCdevice* device_;
  ALCcontext* context_;
  std::shared_ptr<Liveness> liveness_ = std::make_shared<Liveness>();
  std::array<ALuint, kOneShotVoices> voices_{};
  // Where the next search for a voice starts: one past the voice used last.
  int nextVoice_ = 0;
  // Same file, same clip object; null marks a file that failed, so it warns only once.
  std::map<std::filesystem::path, ClipPtr> cache_;
  // Files of cache_ whose clips wait for their samples (AddAwaited).
  std::map<std::filesystem::path, ClipPtr> awaited_;
};

bool OpenAlDevice::FillBuffer(ALuint buffer, const std::filesystem::path& file, const Pcm& pcm) {
  // OpenAL copies the samples, so pcm may be freed after the call.
  alBufferData(buffer, AL_FORMAT_MONO16, pcm.samples.data(), ALsizei(pcm.samples.size() * sizeof(int16_t)),
               pcm.sampleRate);
  if (alGetError() == AL_NO_ERROR) return true;
  Log::Warningf("Cannot load sound file {} into the sound device", file.string());
  return false;
}

// A null result is still stored in cache_ by the callers, which keeps a failed file from being
// decoded again.
ClipPtr OpenAlDevice::MakeClip(const std::filesystem::path& file, const DecodedClip& decoded) {
  if (!decoded.error.empty()) {
    Log::Warning(decoded.error);
    return nullptr;
  }
  const Pcm& pcm = decoded.pcm;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (!FillBuffer(buffer, file, pcm)) {
    alDeleteBuffers(1, &buffer);
    return nullptr;
  }
  return std::make_shared<AudioClip>(file.stem().string(), pcm.seconds(), buffer);
}

std::vector<ClipPtr> OpenAlDevice::LoadClips(const std::filesystem::path& folder) {
  std::vector<ClipPtr> clips;
  for (const auto& file : ListClipFiles(folder)) {
    // Normalising makes "a/./b.ogg" and "a/b.ogg" one entry. The other methods build their keys
    // the same way and must keep doing so.
    const auto key = file.lexically_normal();
    auto it = cache_.find(key);
    // Decodes only files not met before. Awaited clips are in cache_ as well, so they are returned
    // without decoding.
    if (it == cache_.end()) it = cache_.emplace(key, MakeClip(file, TryDecodeClipFile(file))).first;
    if (it->second) clips.push_back(it->second);
  }
  return clips;
}

std::vector<std::filesystem::path> OpenAlDevice::FilesToDecode(const std::filesystem::path& folder) const {
  std::vector<std::filesystem::path> files = ListClipFiles(folder);
  std::erase_if(files, [this](const std::filesystem::path& f) {
    const auto key = f.lexically_normal();
    // A failed file counts as done through its null entry, while an awaited one stays listed until
    // AddDecoded removes it from awaited_.
    return cache_.contains(key) && !awaited_.contains(key);
  });
  return files;
}

void OpenAlDevice::AddDecoded(const std::filesystem::path& file, DecodedClip decoded) {
  const auto key = file.lexically_normal();
  // Tested before cache_, because an awaited file is in both maps and would otherwise look
  // finished.
  if (const auto it = awaited_.find(key); it != awaited_.end()) {
    // A copy, since erasing the entry destroys the pointer it holds.
    const ClipPtr clip = it->second;
    // Erased whatever the outcome, so awaitsSamples turns false even when decoding failed. The
    // clip then stays in cache_ with the length its header gave.
    awaited_.erase(it);
    if (!decoded.error.empty()) {
      Log::Warning(decoded.error);
      return;
    }
    // Fills the buffer the clip already carries, so holders of the pointer need no new object.
    // FillBuffer logs a refusal itself.
    FillBuffer(clip->buffer(), file, decoded.pcm);
    return;
  }
  // The test comes before MakeClip, so a second delivery of a file creates no buffer.
  if (!cache_.contains(key)) cache_.emplace(key, MakeClip(file, decoded));
}

void OpenAlDevice::AddAwaited(const std::filesystem::path& file) {
  const auto key = file.lexically_normal();
  if (cache_.contains(key)) return;
  const ClipHeader header = ProbeClipFile(file);
  if (!header.error.empty()) {
    Log::Warning(header.error);
    // The null entry makes LoadClips skip the file and FilesToDecode leave it out, so the warning
    // is not repeated.
    cache_.emplace(key, nullptr);
    return;
  }
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  auto clip = std::make_shared<AudioClip>(file.stem().string(), header.seconds, buffer);
  cache_.emplace(key, clip);
  awaited_.emplace(key, std::move(clip));
}

bool OpenAlDevice::awaitsSamples(const ClipPtr& clip) const {
  // Compares identity, not names. Null never matches, because awaited_ holds only clips that were
  // made.
  return std::any_of(awaited_.begin(), awaited_.end(), [&clip](const auto& entry) { return entry.second == clip; });
}

void OpenAlDevice::PlayOneShot(const ClipPtr& clip, glm::vec3 position, float gain) {
  if (!clip || clip->buffer() == 0) return;
  // A free voice if there is one, else the oldest (voices are handed out in turn).
  int chosen = nextVoice_;
  // From nextVoice_ 14 the search runs 14, 15, 0, 1 and on to 13, taking the first voice that is
  // not playing. If all are busy, chosen stays 14, the voice handed out longest ago.
  for (int i = 0; i < kOneShotVoices; ++i) {
    const int v = (nextVoice_ + i) % kOneShotVoices;
    ALint state = AL_STOPPED;
    alGetSourcei(voices_[size_t(v)], AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
      chosen = v;
      break;
    }
  }
  nextVoice_ = (chosen + 1) % kOneShotVoices;
  const ALuint voice = voices_[size_t(chosen)];
  // The chosen voice may still be playing, and its buffer can be changed only once it is stopped.
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, ALint(clip->buffer()));
  alSource3f(voice, AL_POSITION, position.x, position.y, position.z);
  // A voice keeps the settings of its last sound, so position and gain are set anew before each
  // play.
  alSourcef(voice, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
  alSourcePlay(voice);
}

}  // namespace

OpenedAudioDevice TryOpenAudioDevice() {
  ALCdevice* device = alcOpenDevice(nullptr);
  ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
  // The context is made current for the whole process, not for the opening thread.
  if (!context || !alcMakeContextCurrent(context)) {
    // Undoes only the steps that succeeded, context before device.
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
    return {MakeSilentDevice(), device ? "The sound device could not be set up; the game goes on without sound"
                                       : "No sound device could be opened; the game goes on without sound"};
  }
  // From here the device object owns both handles and releases them in its destructor.
  return {std::make_unique<OpenAlDevice>(device, context), {}};
}

std::unique_ptr<AudioDevice> OpenAudioDevice() {
  OpenedAudioDevice opened = TryOpenAudioDevice();
  if (!opened.warning.empty()) Log::Warning(opened.warning);
  // A member is not moved implicitly on return, and a unique_ptr cannot be copied.
  return std::move(opened.device);
}

}  // namespace oak::audio
