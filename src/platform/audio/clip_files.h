#pragma once
// Finding and decoding sound files. Decoding gives mono 16-bit samples, because
// positional sources only spatialise mono buffers; stereo files are mixed down.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace oak::audio {

// The .ogg and .wav files (extension case ignored) under `folder`, recursively, sorted by
// path. Empty when the folder does not exist.
std::vector<std::filesystem::path> ListClipFiles(const std::filesystem::path& folder);

struct Pcm {
  int sampleRate = 0;
  std::vector<int16_t> samples;  // mono
  float seconds() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f; }
};

// What decoding one file gave: its samples, or the reason it failed (then non-empty).
struct DecodedClip {
  Pcm pcm;
  std::string error;
};

// Ogg Vorbis or RIFF WAV (8- or 16-bit integer PCM, any channel count), chosen by content.
// Throws std::runtime_error naming the file and the reason.
Pcm DecodeClipFile(const std::filesystem::path& path);
// The same, with a failure given back instead of thrown; safe on any thread.
DecodedClip TryDecodeClipFile(const std::filesystem::path& path);

// What a file's header tells without decoding its sound: the seconds it lasts, or the
// reason decoding would fail (then `error` is non-empty and reads as decoding's would). A
// WAV file is read whole (that is as quick as its header); an Ogg Vorbis stream can still
// turn out corrupt further in, which only decoding finds.
struct ClipHeader {
  float seconds = 0;
  std::string error;
};
ClipHeader ProbeClipFile(const std::filesystem::path& path);

}  // namespace oak::audio
