/*
 * Assembles GLSL text for either GL flavor from a common part and a shader's own body, and reads
 * shader files from a directory.
 */
#include "platform/gfx/shader_source.h"

#include "platform/core/files.h"

namespace oak::gfx {

std::string BuildShaderSource(GlFlavor flavor, ShaderStage stage, std::string_view common, std::string_view body) {
  std::string out = flavor == GlFlavor::Es30 ? "#version 300 es\n" : "#version 330 core\n";
  if (flavor == GlFlavor::Es30) {
    // Fragment shaders in ES have no default float precision; world positions need highp.
    out += "precision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n";
  }
  out += stage == ShaderStage::Vertex ? "#define OAK_VERTEX 1\n" : "#define OAK_FRAGMENT 1\n";
  out += common;
  if (!common.empty() && common.back() != '\n') out += '\n';
  // Restarts the numbering so that compiler messages count lines from the top of body; the newline
  // added above keeps the directive on its own line.
  out += "#line 1\n";
  out += body;
  return out;
}

std::string LoadShaderFile(const std::filesystem::path& dir, std::string_view name) {
  return ReadWholeFile(dir / name);
}

}  // namespace oak::gfx
