// The browser's GL is WebGL 2, which is OpenGL ES 3.0: Emscripten's own headers declare
// every entry point, so the function loader the desktop build uses has nothing to do.
#pragma once
#include <GLES3/gl3.h>
