#pragma once
// ImGui's OpenGL3 renderer backend is built twice: Debian's prebuilt copy targets
// desktop GL, and imgui_impl_opengl3_es3.cpp compiles the same source for OpenGL ES 3
// under other names. A single binary can then draw its UI on either kind of context,
// chosen when the window is made.
//
// Internal to platform/ui; includes no SDL or GL header.

#include <string_view>

struct ImDrawData;

namespace oak::ui {

struct GlBackend {
  const char* name;  // for the log: which build draws the UI
  bool (*init)(const char* glslVersion);
  void (*shutdown)();
  void (*newFrame)();
  void (*renderDrawData)(ImDrawData* data);
};

// True for a GLSL ES header such as "#version 300 es".
bool IsEsGlslVersion(std::string_view glslVersion);

// The backend whose shaders compile under `glslVersion`.
const GlBackend& GlBackendFor(std::string_view glslVersion);

}  // namespace oak::ui
