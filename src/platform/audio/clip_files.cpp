/*
 * Turns sound files on disk into mono 16-bit samples. A file is read whole and its first bytes
 * pick the decoder: libvorbisfile then opens the path again and streams it, while a WAV has its
 * RIFF chunks walked in the bytes already in memory. Both decoders average each frame to one
 * sample, so the sample count is the frame count for any number of channels. Failures travel as
 * exceptions thrown by one helper, and the probing and Try forms turn them into error strings. No
 * state is kept between calls.
 */
#include "platform/audio/clip_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include <vorbis/vorbisfile.h>

#include "platform/core/files.h"

namespace oak::audio {
namespace {

bool IsClipExtension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  // The parameter is unsigned char because std::tolower is undefined for the negative values a
  // plain char can hold.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".ogg" || ext == ".wav";
}

// Being noreturn lets a function with a result end in a call to it, as DecodeClipFile does.
[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& reason) {
  throw std::runtime_error("Cannot decode sound file " + path.string() + ": " + reason);
}

// Mixes interleaved frames down to one channel by averaging.
template <typename Sample, typename ToInt>
void MixDown(const Sample* frames, size_t frameCount, int channels, ToInt toInt, std::vector<int16_t>& out) {
  for (size_t f = 0; f < frameCount; ++f) {
    // 32 bits hold even the 65535 channels a WAV header can state: 65535 * -32768 is -2147450880.
    int32_t sum = 0;
    for (int c = 0; c < channels; ++c) sum += toInt(frames[f * size_t(channels) + size_t(c)]);
    // Division rounds toward zero: 100 and -103 sum to -3 and give -1.
    out.push_back(int16_t(sum / channels));
  }
}

// Opens `vf` on `path` and gives its stream's format; throws as decoding does when the
// file is no Ogg Vorbis stream with sound.
const vorbis_info& OpenVorbis(const std::filesystem::path& path, OggVorbis_File& vf) {
  if (ov_fopen(path.c_str(), &vf) != 0) Fail(path, "not a readable Ogg Vorbis stream");
  const vorbis_info* info = ov_info(&vf, -1);
  if (!info || info->channels <= 0) {
    ov_clear(&vf);
    Fail(path, "no audio stream");
  }
  // The reference points into vf's own state, so it is valid only until the caller's ov_clear,
  // which the caller owes on each way out.
  return *info;
}

Pcm DecodeVorbis(const std::filesystem::path& path) {
  OggVorbis_File vf;
  const vorbis_info* info = &OpenVorbis(path, vf);
  Pcm pcm;
  pcm.sampleRate = int(info->rate);
  const int channels = info->channels;
  // The stream states its length: one allocation instead of a doubling vector's copies.
  // Only a hint from the file, so a length beyond ten minutes is not trusted.
  const ogg_int64_t frames = ov_pcm_total(&vf, -1);
  // At 44100 Hz the limit is 26460000 frames. A longer or unknown length (negative) only means
  // that the vector grows as it is filled.
  if (frames > 0 && frames <= ogg_int64_t(info->rate) * 600) pcm.samples.reserve(size_t(frames));
  std::vector<int16_t> block(4096 * size_t(channels));
  int section = 0;
  for (;;) {
    // Ask for whole frames so a block never splits one across reads.
    const int want = int(block.size() / size_t(channels)) * channels * 2;
    // Asks for little-endian, 2-byte, signed samples; the result counts bytes, so 8192 bytes of
    // stereo are 2048 frames.
    const long got = ov_read(&vf, reinterpret_cast<char*>(block.data()), want, 0, 2, 1, &section);
    if (got == 0) break;
    // A gap in the stream is negative too (OV_HOLE) and fails the whole file. vf has no
    // destructor, so it is cleared before Fail throws.
    if (got < 0) {
      ov_clear(&vf);
      Fail(path, "corrupt Ogg Vorbis data");
    }
    MixDown(
        block.data(), size_t(got) / 2 / size_t(channels), channels, [](int16_t s) { return int32_t(s); }, pcm.samples);
  }
  ov_clear(&vf);
  return pcm;
}

// Least significant byte first: 0x44 0xAC gives 0xAC44, or 44100. The uint8_t cast keeps a
// negative char from setting the higher bits. Callers check the range beforehand.
uint32_t ReadLe(const std::string& bytes, size_t at, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= uint32_t(uint8_t(bytes[at + size_t(i)])) << (8 * i);
  return v;
}

Pcm DecodeWav(const std::filesystem::path& path, const std::string& bytes) {
  int channels = 0, bits = 0, rate = 0;
  size_t dataAt = 0, dataSize = 0;
  // The first chunk follows the 12 bytes that IsWav has checked; fewer than 8 bytes left over end
  // the walk.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const size_t size = ReadLe(bytes, at + 4, 4);
    const size_t body = at + 8;
    // Subtracting cannot wrap, since the loop condition keeps body within the file; body + size
    // could where size_t has 32 bits.
    if (size > bytes.size() - body) Fail(path, "truncated " + id + " chunk");
    if (id == "fmt ") {
      if (size < 16) Fail(path, "short format chunk");
      if (ReadLe(bytes, body, 2) != 1) Fail(path, "only integer PCM WAV files are supported");
      channels = int(ReadLe(bytes, body + 2, 2));
      rate = int(ReadLe(bytes, body + 4, 4));
      bits = int(ReadLe(bytes, body + 14, 2));
    } else if (id == "data") {
      dataAt = body;
      dataSize = size;
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  // Tested after the walk, so the format and data chunks may come in either order. A rate of 2^31
  // or more has turned negative and is refused here.
  if (channels <= 0 || rate <= 0) Fail(path, "no format chunk");
  if (bits != 8 && bits != 16) Fail(path, std::to_string(bits) + "-bit samples are not supported");
  // 0 can mean "not found" because the earliest chunk body starts at 20. An empty data chunk
  // passes and gives no samples.
  if (dataAt == 0) Fail(path, "no data chunk");
  Pcm pcm;
  pcm.sampleRate = rate;
  const size_t frameBytes = size_t(channels) * size_t(bits / 8);
  // A partial last frame is dropped: 10 bytes of 16-bit stereo give 2 frames.
  const size_t frames = dataSize / frameBytes;
  pcm.samples.reserve(frames);
  const char* data = bytes.data() + dataAt;
  // Widening to 16 bits maps 0 to -32768, 128 to 0 and 255 to 32512.
  if (bits == 8) {
    // 8-bit WAV samples are unsigned around 128.
    MixDown(
        reinterpret_cast<const uint8_t*>(data), frames, channels, [](uint8_t s) { return (int32_t(s) - 128) * 256; },
        pcm.samples);
  } else {
    std::vector<int16_t> raw(frames * size_t(channels));
    // Read bytewise because the data may start at an address not aligned for int16_t.
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = int16_t(ReadLe(bytes, dataAt + 2 * i, 2));
    MixDown(
        raw.data(), frames, channels, [](int16_t s) { return int32_t(s); }, pcm.samples);
  }
  return pcm;
}

std::string ReadClipBytes(const std::filesystem::path& path) {
  try {
    return ReadWholeFile(path);
  } catch (const std::exception&) {
    Fail(path, "cannot be read");
  }
}

bool IsVorbis(const std::string& bytes) { return bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0; }
bool IsWav(const std::string& bytes) {
  return bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0;
}

}  // namespace

std::vector<std::filesystem::path> ListClipFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return files;
  // An error while walking ends the loop without throwing and keeps the files found so far.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && IsClipExtension(it->path())) files.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes the order of clips repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

Pcm DecodeClipFile(const std::filesystem::path& path) {
  const std::string bytes = ReadClipBytes(path);
  if (IsVorbis(bytes)) return DecodeVorbis(path);
  if (IsWav(bytes)) return DecodeWav(path, bytes);
  Fail(path, "neither Ogg Vorbis nor WAV");
}

ClipHeader ProbeClipFile(const std::filesystem::path& path) {
  ClipHeader header;
  try {
    const std::string bytes = ReadClipBytes(path);
    if (IsWav(bytes)) {
      // A full decode, so the length and any error are exactly those DecodeClipFile would give.
      header.seconds = DecodeWav(path, bytes).seconds();
    } else if (IsVorbis(bytes)) {
      OggVorbis_File vf;
      const vorbis_info& info = OpenVorbis(path, vf);
      // Decoding gives one mono sample per frame, so the stated frame count is its length.
      const ogg_int64_t frames = ov_pcm_total(&vf, -1);
      header.seconds = frames > 0 && info.rate > 0 ? float(size_t(frames)) / float(int(info.rate)) : 0.0f;
      ov_clear(&vf);
    } else {
      Fail(path, "neither Ogg Vorbis nor WAV");
    }
  } catch (const std::exception& e) {
    header.error = e.what();
  }
  return header;
}

DecodedClip TryDecodeClipFile(const std::filesystem::path& path) {
  DecodedClip decoded;
  try {
    decoded.pcm = DecodeClipFile(path);
  } catch (const std::exception& e) {
    // The assignment never happened, so pcm is still empty.
    decoded.error = e.what();
  }
  return decoded;
}

}  // namespace oak::audio
