#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace oak {

// Writes bytes to path through a temporary file in the same folder, flushed, then renamed
// over the old one, so an interrupted write leaves the old file whole. Throws
// std::runtime_error naming the file when any step fails (the temporary file is removed).
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Reads a whole file; throws std::runtime_error naming the file when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace oak
