// oakstone-atlas: draws the block-texture atlas (8 x 8 cells of 16 x 16) as a PNG.
// The output depends on nothing but this code, so the committed picture can be checked.
#include <cstdio>
#include <exception>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <stb/stb_image_write.h>

#include "atlas/blocks.h"
#include "platform/core/files.h"

namespace {
void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

void WritePng(const std::string& path, const std::vector<uint8_t>& pixels, int size) {
  std::string png;
  if (!stbi_write_png_to_func(Append, &png, size, size, 4, pixels.data(), size * 4))
    throw std::runtime_error("cannot encode " + path);
  oak::WriteFileAtomically(path, png);
}

// The atlas enlarged `scale` times over a checkerboard, so holes and unused cells show.
std::vector<uint8_t> Enlarge(const std::vector<uint8_t>& pixels, int size, int scale) {
  const int big = size * scale;
  std::vector<uint8_t> out(size_t(big) * big * 4);
  for (int y = 0; y < big; ++y)
    for (int x = 0; x < big; ++x) {
      const uint8_t* s = &pixels[(size_t(y / scale) * size + size_t(x / scale)) * 4];
      uint8_t* d = &out[(size_t(y) * big + size_t(x)) * 4];
      const int check = ((x / 8) + (y / 8)) % 2 ? 255 : 190;
      const int backdrop[3] = {check, 0, check};
      for (int c = 0; c < 3; ++c) d[c] = uint8_t((s[c] * s[3] + backdrop[c] * (255 - s[3])) / 255);
      d[3] = 255;
    }
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"oakstone-atlas: draw the block-texture atlas"};
  std::string output = "atlas.png";
  std::string preview;
  app.add_option("-o,--output", output, "PNG file to write");
  app.add_option("--preview", preview, "Also write an 8 times enlarged copy for looking at");
  CLI11_PARSE(app, argc, argv);
  try {
    oak::atlas::Canvas canvas;
    oak::atlas::DrawAtlas(canvas);
    WritePng(output, canvas.pixels(), oak::atlas::kSize);
    if (!preview.empty()) WritePng(preview, Enlarge(canvas.pixels(), oak::atlas::kSize, 8), oak::atlas::kSize * 8);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "oakstone-atlas: %s\n", e.what());
    return 1;
  }
  return 0;
}
