# Libraries of the browser build. The header-only ones (glm, nlohmann-json, CLI11, fmt, stb)
# are the host's, but /usr/include itself must never reach Emscripten's compiler: its glibc
# headers would shadow the wasm C library. So each library's folder is linked into a staging
# folder that holds nothing else.
include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/web-include)
# The build with threads, for pages served cross-origin isolated: shared memory needs every
# object compiled for it, the libraries' too.
option(OAK_WEB_THREADS "Browser build with threads (pthreads over Web Workers)" OFF)
if(OAK_WEB_THREADS)
  add_compile_options(-pthread)
  add_link_options(-pthread)
endif()
# Emscripten ignores C++ exceptions unless asked; the code reports errors by throwing them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
add_compile_options(-Wno-deprecated-experimental-coroutine
  "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web-include/oak_libcxx_compat.h")

set(OAK_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${OAK_HOST_INCLUDE})
foreach(dir glm CLI nlohmann fmt stb)
  file(CREATE_LINK /usr/include/${dir} ${OAK_HOST_INCLUDE}/${dir} SYMBOLIC)
endforeach()

function(oak_header_library target)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE ${OAK_HOST_INCLUDE} ${ARGN})
endfunction()
oak_header_library(glm::glm)
oak_header_library(nlohmann_json::nlohmann_json)
oak_header_library(CLI11::CLI11)
# fmt's compiled part once, rather than header-only in every unit that formats.
add_library(oak_fmt_impl STATIC ${CMAKE_CURRENT_LIST_DIR}/fmt_impl.cpp)
target_include_directories(oak_fmt_impl SYSTEM PUBLIC ${OAK_HOST_INCLUDE})
target_compile_options(oak_fmt_impl PRIVATE -w)
add_library(fmt::fmt ALIAS oak_fmt_impl)

add_library(oak_stb_impl STATIC ${CMAKE_CURRENT_LIST_DIR}/stb_impl.c)
target_include_directories(oak_stb_impl PUBLIC ${OAK_HOST_INCLUDE}/stb)
target_compile_options(oak_stb_impl PRIVATE -w)
add_library(PkgConfig::STB ALIAS oak_stb_impl)

if(NOT OAK_WITH_DEVICES)
  return()
endif()

# Device libraries: SDL2, Dear ImGui, libogg and libvorbis from the Debian sources
# scripts/setup-web fetched (cmake/OakWebDeps.cmake); WebGL 2 and OpenAL from Emscripten itself.
include(${CMAKE_CURRENT_LIST_DIR}/OakWebDeps.cmake)

add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_libraries(OpenAL::OpenAL INTERFACE openal)

# WebGL 2 is OpenGL ES 3.0; the GL entry points come straight from Emscripten's headers.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_link_options(PkgConfig::EPOXY INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(OpenGL::GL INTERFACE IMPORTED)
add_library(PkgConfig::GLESV2 INTERFACE IMPORTED)
