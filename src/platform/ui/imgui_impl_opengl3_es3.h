#pragma once
// ImGui's OpenGL3 backend built for OpenGL ES 3 (see imgui_impl_opengl3_es3.cpp): the
// same functions as backends/imgui_impl_opengl3.h, under names that do not clash with
// the desktop build in Debian's libimgui.

struct ImDrawData;

bool ImGui_ImplOpenGLES3_Init(const char* glsl_version);
void ImGui_ImplOpenGLES3_Shutdown();
void ImGui_ImplOpenGLES3_NewFrame();
void ImGui_ImplOpenGLES3_RenderDrawData(ImDrawData* draw_data);
bool ImGui_ImplOpenGLES3_CreateFontsTexture();
void ImGui_ImplOpenGLES3_DestroyFontsTexture();
bool ImGui_ImplOpenGLES3_CreateDeviceObjects();
void ImGui_ImplOpenGLES3_DestroyDeviceObjects();
