// ImGui's OpenGL3 backend source, as Debian ships it, compiled for OpenGL ES 3. Debian's
// libimgui already holds the desktop GL build of this file, so every name with external
// linkage is renamed here; the backend's other helpers are static and stay private to
// this translation unit. The GL calls bind to libGLESv2 directly.
#define IMGUI_IMPL_OPENGL_ES3
#define ImGui_ImplOpenGL3_Init ImGui_ImplOpenGLES3_Init
#define ImGui_ImplOpenGL3_Shutdown ImGui_ImplOpenGLES3_Shutdown
#define ImGui_ImplOpenGL3_NewFrame ImGui_ImplOpenGLES3_NewFrame
#define ImGui_ImplOpenGL3_RenderDrawData ImGui_ImplOpenGLES3_RenderDrawData
#define ImGui_ImplOpenGL3_CreateFontsTexture ImGui_ImplOpenGLES3_CreateFontsTexture
#define ImGui_ImplOpenGL3_DestroyFontsTexture ImGui_ImplOpenGLES3_DestroyFontsTexture
#define ImGui_ImplOpenGL3_CreateDeviceObjects ImGui_ImplOpenGLES3_CreateDeviceObjects
#define ImGui_ImplOpenGL3_DestroyDeviceObjects ImGui_ImplOpenGLES3_DestroyDeviceObjects
// The backend's data struct has an inline constructor; a type of its own keeps the two
// builds from sharing one definition.
#define ImGui_ImplOpenGL3_Data ImGui_ImplOpenGLES3_Data

#include "platform/ui/imgui_impl_opengl3_es3.h"
#include OAK_IMGUI_OPENGL3_SOURCE
