#pragma once
// A loaded sound with a name (its file's stem). Clips are shared: the device hands out
// the same object every time the same file is loaded, so lists of clips from
// overlapping folders can be compared by identity.

#include <cstdint>
#include <memory>
#include <string>

namespace oak::audio {

class AudioClip {
 public:
  // `buffer` is the device's handle for the samples; 0 when nothing can sound (silent
  // device, fakes in tests).
  AudioClip(std::string name, float lengthSeconds, uint32_t buffer = 0)
      : name_(std::move(name)), length_(lengthSeconds), buffer_(buffer) {}

  const std::string& name() const { return name_; }
  // Seconds of sound; 0 when the device did not decode the file.
  float length() const { return length_; }
  uint32_t buffer() const { return buffer_; }

 private:
  std::string name_;
  float length_;
  uint32_t buffer_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace oak::audio
