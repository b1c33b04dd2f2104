# Browser build with Debian's Emscripten: the same sources compiled to WebAssembly.
# Header-only fmt and a compiled-in stb come from the host's /usr/include, as in the ARM64
# cross build; SDL2 and Dear ImGui come from OAK_WEB_DEPS (built by scripts/setup).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(OAK_CROSS ON CACHE BOOL "Cross build: header-only fmt, stb compiled in" FORCE)
set(OAK_WEB ON CACHE BOOL "Browser build" FORCE)
set(OAK_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(OAK_BUILD_BENCH OFF CACHE BOOL "" FORCE)
