/*
 * Keeps one table of function pointers for each build of ImGui's OpenGL3 backend and picks between
 * them by the ending of the GLSL version string.
 */
#include "platform/ui/gl_backend.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include "platform/ui/imgui_impl_opengl3_es3.h"

namespace oak::ui {

namespace {

const GlBackend kDesktop{
    "desktop GL",
    ImGui_ImplOpenGL3_Init,
    ImGui_ImplOpenGL3_Shutdown,
    ImGui_ImplOpenGL3_NewFrame,
    ImGui_ImplOpenGL3_RenderDrawData,
};

const GlBackend kEs3{
    "OpenGL ES 3",
    ImGui_ImplOpenGLES3_Init,
    ImGui_ImplOpenGLES3_Shutdown,
    ImGui_ImplOpenGLES3_NewFrame,
    ImGui_ImplOpenGLES3_RenderDrawData,
};

}  // namespace

bool IsEsGlslVersion(std::string_view glslVersion) {
  // Trailing blanks and line ends are ignored, so a header ending in a newline still matches. An
  // empty or blank string selects desktop GL.
  const auto end = glslVersion.find_last_not_of(" \t\r\n");
  if (end == std::string_view::npos) return false;
  glslVersion = glslVersion.substr(0, end + 1);
  return glslVersion.size() >= 3 && glslVersion.substr(glslVersion.size() - 3) == " es";
}

const GlBackend& GlBackendFor(std::string_view glslVersion) { return IsEsGlslVersion(glslVersion) ? kEs3 : kDesktop; }

}  // namespace oak::ui
