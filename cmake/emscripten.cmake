# Browser build with Debian's Emscripten: the same sources compiled to WebAssembly.
# fmt and stb are compiled from the host's headers in /usr/include, as in the ARM64
# cross build; SDL2 and Dear ImGui come from OAK_WEB_DEPS (built by scripts/setup).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(OAK_CROSS ON CACHE BOOL "Cross build: fmt and stb compiled from their headers" FORCE)
set(OAK_WEB ON CACHE BOOL "Browser build" FORCE)
set(OAK_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(OAK_BUILD_BENCH OFF CACHE BOOL "" FORCE)
