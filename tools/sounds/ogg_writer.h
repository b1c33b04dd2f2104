#pragma once

#include <filesystem>

#include "dsp.h"

namespace oak::sounds {

// Encodes a mono buffer as Ogg Vorbis (VBR at `quality`, -0.1 to 1) and writes it
// atomically. Throws std::runtime_error when the encoder refuses the settings.
void WriteOgg(const std::filesystem::path& path, const Buffer& samples, int rate, float quality);

}  // namespace oak::sounds
