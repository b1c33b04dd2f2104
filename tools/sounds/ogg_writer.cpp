/*
 * Encodes samples into an Ogg Vorbis stream held in memory and passes the finished bytes on to be
 * written in one go. Sound moves from chunks through analysis blocks and packets into pages, with
 * Drain collecting the encoder's output after each chunk. The three header packets must come
 * first, and the zero-length write that ends the stream comes before the last Drain.
 */
#include "ogg_writer.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <vorbis/vorbisenc.h>

#include "platform/core/files.h"

namespace oak::sounds {
namespace {

// The page points into the stream's own memory, which later calls reuse, so both parts are copied
// at once.
void Append(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}

// Pulls every finished packet out of the encoder into pages.
void Drain(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, std::string& out) {
  ogg_packet packet;
  ogg_page page;
  // A block appears once enough samples have gathered, so a call may add nothing.
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
      ogg_stream_packetin(&stream, &packet);
      while (ogg_stream_pageout(&stream, &page)) Append(out, page);
    }
  }
}

}  // namespace

void WriteOgg(const std::filesystem::path& path, const Buffer& samples, int rate, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
    // The throw skips the clean-up at the end, so info is cleared here.
    vorbis_info_clear(&info);
    throw std::runtime_error("The Vorbis encoder refused " + std::to_string(rate) + " Hz at this quality");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "oakstone-sounds");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);  // fixed serial: the same input gives the same bytes

  std::string out;
  ogg_packet header, commentPacket, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebooks);
  // Flushing forces out even a part-filled page, so the audio starts on a fresh page as the format
  // requires.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) Append(out, page);

  constexpr size_t kChunk = 4096;
  for (size_t at = 0; at < samples.size(); at += kChunk) {
    // The last chunk may be short: 10000 samples go in as 4096, 4096 and 1808.
    const size_t n = std::min(kChunk, samples.size() - at);
    float** buffer = vorbis_analysis_buffer(&dsp, int(n));
    for (size_t i = 0; i < n; ++i) buffer[0][i] = samples[at + i];
    vorbis_analysis_wrote(&dsp, int(n));
    Drain(dsp, block, stream, out);
  }
  vorbis_analysis_wrote(&dsp, 0);  // end of stream
  Drain(dsp, block, stream, out);
  while (ogg_stream_flush(&stream, &page)) Append(out, page);

  // The encoder state refers to info, so info is cleared last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  WriteFileAtomically(path, out);
}

}  // namespace oak::sounds
