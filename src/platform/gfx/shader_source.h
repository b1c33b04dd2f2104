#pragma once
// Our GLSL is written once for both GL 3.3 core and GLES 3.0: the files carry no #version
// line, and the loader puts the version and, for ES, the precision qualifiers in front.

#include <filesystem>
#include <string>
#include <string_view>

namespace oak::gfx {

enum class GlFlavor { Desktop33, Es30 };

enum class ShaderStage { Vertex, Fragment };

// The full source handed to the compiler: header for the flavor, then `common` (shared
// helpers), then `body`. A #line directive keeps error line numbers true to the body's file.
std::string BuildShaderSource(GlFlavor flavor, ShaderStage stage, std::string_view common, std::string_view body);

// Reads `<dir>/<name>`; throws std::runtime_error naming the file when it is missing.
std::string LoadShaderFile(const std::filesystem::path& dir, std::string_view name);

}  // namespace oak::gfx
