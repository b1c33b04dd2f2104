/*
 * Compiles and links a vertex and fragment shader pair, then records the location and type of the
 * active uniforms by name. The setters work from that table and skip names it lacks. They write to
 * the program in use, so Use has to come before ApplyGlobals, SetMatrix or SetVec3.
 */
#include "platform/gfx/detail/gl_program.h"

#include <stdexcept>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace oak::gfx {

namespace {
// GL's length counts the terminating zero; at least one byte is kept so an empty log still has a
// buffer.
std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::string log(size_t(std::max(length, 1)), '\0');
  isProgram ? glGetProgramInfoLog(object, length, nullptr, log.data())
            : glGetShaderInfoLog(object, length, nullptr, log.data());
  return log;
}

GLuint Compile(std::string_view label, GLenum stage, const std::string& source) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // The log belongs to the shader object, so it is read before the shader is deleted.
    const std::string log = InfoLog(shader, false);
    glDeleteShader(shader);
    throw std::runtime_error(std::string(label) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                             " shader does not compile:\n" + log);
  }
  return shader;
}
}  // namespace

// A constructor that throws never reaches the destructor, so each failure path deletes the GL
// objects made so far.
GlProgram::GlProgram(std::string_view label, const std::string& vertexSource, const std::string& fragmentSource) {
  const GLuint vs = Compile(label, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = 0;
  try {
    fs = Compile(label, GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // GL only marks an attached shader for deletion; it goes away together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    const std::string log = InfoLog(program_, true);
    glDeleteProgram(program_);
    throw std::runtime_error(std::string(label) + " program does not link:\n" + log);
  }
  GLint count = 0, maxLength = 0;
  glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(program_, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
  // The extra byte keeps the buffer non-empty for a program without active uniforms.
  std::vector<char> name(size_t(maxLength) + 1);
  for (GLint i = 0; i < count; ++i) {
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program_, GLuint(i), GLsizei(name.size()), nullptr, &size, &type, name.data());
    uniforms_[name.data()] = {glGetUniformLocation(program_, name.data()), type};
  }
}

GlProgram::~GlProgram() { glDeleteProgram(program_); }

const GlProgram::Uniform* GlProgram::Find(std::string_view name) const {
  const auto it = uniforms_.find(std::string(name));
  return it == uniforms_.end() ? nullptr : &it->second;
}

// The declared type picks the table to search: a float uniform is looked up only among the floats.
// Uniforms of types other than float, vec4 and sampler2D are passed over even if a global shares
// their name.
void GlProgram::ApplyGlobals(const RenderGlobals& globals) const {
  GLint unit = 0;
  for (const auto& [name, uniform] : uniforms_) {
    if (uniform.type == GL_FLOAT) {
      if (auto it = globals.floats.find(name); it != globals.floats.end()) glUniform1f(uniform.location, it->second);
    } else if (uniform.type == GL_FLOAT_VEC4) {
      if (auto it = globals.colors.find(name); it != globals.colors.end())
        glUniform4fv(uniform.location, 1, glm::value_ptr(it->second));
    } else if (uniform.type == GL_SAMPLER_2D) {
      const auto it = globals.textures.find(name);
      glActiveTexture(GLenum(GL_TEXTURE0 + unit));
      // A sampler without a global texture gets texture 0, so it does not read what another
      // program left bound on that unit.
      glBindTexture(GL_TEXTURE_2D, it == globals.textures.end() ? 0 : it->second);
      glUniform1i(uniform.location, unit++);
    }
  }
  // Code that binds textures without choosing a unit, such as texture creation, relies on unit 0
  // being active.
  glActiveTexture(GL_TEXTURE0);
}

// glm stores matrices by column as GL expects, hence no transpose.
void GlProgram::SetMatrix(std::string_view name, const glm::mat4& value) const {
  if (const Uniform* u = Find(name)) glUniformMatrix4fv(u->location, 1, GL_FALSE, glm::value_ptr(value));
}

GLint GlProgram::Location(std::string_view name) const {
  const Uniform* u = Find(name);
  return u ? u->location : -1;
}

void GlProgram::SetVec3(std::string_view name, glm::vec3 value) const {
  if (const Uniform* u = Find(name)) glUniform3fv(u->location, 1, glm::value_ptr(value));
}

}  // namespace oak::gfx
