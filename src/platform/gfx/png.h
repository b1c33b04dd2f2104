#pragma once

#include <filesystem>

#include "platform/gfx/image.h"

namespace oak::gfx {

// Encodes the image as PNG and writes it atomically; throws std::runtime_error naming the
// file when encoding or writing fails (an old file of that name is then left as it was).
void WritePng(const std::filesystem::path& path, const Image& image);

// Reads a PNG (or any picture stb can decode) as RGBA8; throws std::runtime_error naming
// the file when it cannot be read or decoded.
Image ReadPng(const std::filesystem::path& path);

}  // namespace oak::gfx
