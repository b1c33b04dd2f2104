#pragma once
// Writes and reads small RIFF WAV files for the sound tests.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace oak::audio::testing {

inline void PutLe(std::string& out, uint32_t v, int width) {
  for (int i = 0; i < width; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

struct WavLayout {
  int channels = 1;
  int bits = 16;
  int rate = 22050;
  int format = 1;          // 1 = integer PCM
  std::string extraChunk;  // raw bytes of a chunk placed before "data", padding included
};

inline WavLayout Layout(int channels, int bits, int format = 1, std::string extraChunk = {}) {
  WavLayout s;
  s.channels = channels;
  s.bits = bits;
  s.format = format;
  s.extraChunk = std::move(extraChunk);
  return s;
}

// `samples` are interleaved, already in the file's sample width (8-bit values 0..255).
inline std::string MakeWav(const WavLayout& layout, const std::vector<int>& samples) {
  std::string data;
  for (int s : samples) PutLe(data, uint32_t(s), layout.bits / 8);
  std::string body = "WAVE";
  body += "fmt ";
  PutLe(body, 16, 4);
  PutLe(body, uint32_t(layout.format), 2);
  PutLe(body, uint32_t(layout.channels), 2);
  PutLe(body, uint32_t(layout.rate), 4);
  PutLe(body, uint32_t(layout.rate * layout.channels * layout.bits / 8), 4);
  PutLe(body, uint32_t(layout.channels * layout.bits / 8), 2);
  PutLe(body, uint32_t(layout.bits), 2);
  body += layout.extraChunk;
  body += "data";
  PutLe(body, uint32_t(data.size()), 4);
  body += data;
  std::string file = "RIFF";
  PutLe(file, uint32_t(body.size()), 4);
  return file + body;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A mono 16-bit sine tone.
inline void WriteTone(const std::filesystem::path& path, float seconds, float hz = 440, int rate = 22050) {
  std::vector<int> samples(size_t(seconds * float(rate)));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = int(std::lround(12000.0 * std::sin(2 * 3.14159265358979 * hz * double(i) / rate))) & 0xFFFF;
  WriteBytes(path, MakeWav({}, samples));
}

// Interleaved 16-bit samples and channel count of a WAV file the sound device wrote.
struct Recorded {
  int channels = 0;
  std::vector<int16_t> samples;
};

inline Recorded ReadRecording(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Recorded r;
  auto le = [&](size_t at, int width) {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= uint32_t(uint8_t(bytes[at + size_t(i)])) << (8 * i);
    return v;
  };
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    size_t size = le(at + 4, 4);
    if (id == "fmt ") r.channels = int(le(at + 10, 2));
    if (id == "data") {
      size = std::min(size, bytes.size() - at - 8);  // a header not yet finalised says 0 or too much
      if (size == 0) size = bytes.size() - at - 8;
      for (size_t i = 0; i + 1 < size; i += 2) r.samples.push_back(int16_t(le(at + 8 + i, 2)));
      break;
    }
    at += 8 + size + (size & 1);
  }
  return r;
}

}  // namespace oak::audio::testing
