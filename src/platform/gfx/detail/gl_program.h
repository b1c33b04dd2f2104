#pragma once
// A linked GL program with its active uniforms looked up once, so global values and the
// renderer's own values are set by name without asking GL every frame.

#include <string>
#include <string_view>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/gfx/render_globals.h"

namespace oak::gfx {

class GlProgram {
 public:
  // Throws std::runtime_error with `label` and the compiler or linker log on failure.
  GlProgram(std::string_view label, const std::string& vertexSource, const std::string& fragmentSource);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  void Use() const { glUseProgram(program_); }
  // Sets every uniform the program declares whose name has a global value; textures go
  // to units from 0 in name order. Uniforms without a value keep what they had.
  void ApplyGlobals(const RenderGlobals& globals) const;
  void SetMatrix(std::string_view name, const glm::mat4& value) const;
  void SetVec3(std::string_view name, glm::vec3 value) const;
  // The location of a declared uniform, -1 when the program has none of that name (GL
  // ignores values set at -1). Arrays are named by their first element, "name[0]".
  GLint Location(std::string_view name) const;

 private:
  struct Uniform {
    GLint location;
    GLenum type;
  };
  const Uniform* Find(std::string_view name) const;

  GLuint program_ = 0;
  std::unordered_map<std::string, Uniform> uniforms_;
};

}  // namespace oak::gfx
