#pragma once
// A non-positional sound channel that plays one clip at a time, as music needs: it never
// starts by itself and never loops.

#include "platform/audio/audio_clip.h"

namespace oak::audio {

class MusicChannel {
 public:
  virtual ~MusicChannel() = default;

  // Stops whatever plays and puts `clip` on the channel; null clears it.
  virtual void SetClip(ClipPtr clip) = 0;
  virtual const ClipPtr& clip() const = 0;
  bool hasClip() const { return clip() != nullptr; }

  // Starts the clip from its beginning; does nothing without a clip.
  virtual void Play() = 0;
  virtual void Stop() = 0;
  // True from Play until the clip has ended or the channel was stopped.
  virtual bool IsPlaying() const = 0;

  // Volume is kept in [0, 1]: values outside are clamped, so a fade that overshoots
  // reads back as exactly 0.
  virtual void SetVolume(float volume) = 0;
  virtual float volume() const = 0;
};

}  // namespace oak::audio
