/*
 * Moves RGBA8 pictures between memory and files through stb, and reverses row order in place. Both
 * directions pass through a complete in-memory byte string, so encoding is finished before the
 * target file is touched.
 */
#include "platform/gfx/png.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "platform/core/files.h"

namespace oak::gfx {

void FlipRows(Image& image) {
  const size_t stride = size_t(image.width) * 4;
  // The middle row of an odd height stays put, and heights 0 and 1 swap nothing.
  for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(image.at(0, top), image.at(0, top) + stride, image.at(0, bottom));
}

namespace {
// stb may deliver the encoded bytes in several pieces, so each call appends.
void AppendToString(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}
}  // namespace

void WritePng(const std::filesystem::path& path, const Image& image) {
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != size_t(image.width) * image.height * 4)
    throw std::runtime_error("Cannot write an empty or malformed picture to " + path.string());
  std::string encoded;
  if (!stbi_write_png_to_func(AppendToString, &encoded, image.width, image.height, 4, image.pixels.data(),
                              image.width * 4))
    throw std::runtime_error("Cannot encode PNG for " + path.string());
  WriteFileAtomically(path, encoded);
}

Image ReadPng(const std::filesystem::path& path) {
  const std::string bytes = ReadWholeFile(path);
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb expand to RGBA whatever the file holds; channels receives the file's own
  // count. The buffer is therefore w * h * 4 bytes, matching the Image copied into below.
  stbi_uc* data =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h, &channels, 4);
  if (!data) throw std::runtime_error("Cannot decode picture " + path.string() + ": " + stbi_failure_reason());
  Image image(w, h);
  std::memcpy(image.pixels.data(), data, image.pixels.size());
  stbi_image_free(data);
  return image;
}

}  // namespace oak::gfx
