# Libraries of the browser build. The header-only ones (glm, nlohmann-json, CLI11, fmt, stb)
# are the host's, but /usr/include itself must never reach Emscripten's compiler: its glibc
# headers would shadow the wasm C library. So each library's folder is linked into a staging
# folder that holds nothing else.
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web-include)
add_compile_options(-Wno-deprecated-experimental-coroutine
  "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/web-include/oak_libcxx_compat.h")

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
oak_header_library(fmt::fmt)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)

add_library(oak_stb_impl STATIC ${PROJECT_SOURCE_DIR}/cmake/stb_impl.c)
target_include_directories(oak_stb_impl PUBLIC ${OAK_HOST_INCLUDE}/stb)
target_compile_options(oak_stb_impl PRIVATE -w)
add_library(PkgConfig::STB ALIAS oak_stb_impl)

if(NOT OAK_WITH_DEVICES)
  return()
endif()

# Device libraries: SDL2, libogg and libvorbis built by scripts/setup-web, Dear ImGui
# compiled here from its source, WebGL 2 and OpenAL from Emscripten itself.
set(OAK_WEB_CACHE "$ENV{HOME}/.cache/oakstone" CACHE PATH "scripts/setup-web's cache folder")
if(DEFINED ENV{OAK_CACHE})
  set(OAK_WEB_CACHE "$ENV{OAK_CACHE}" CACHE PATH "" FORCE)
endif()
set(OAK_WEB_DEPS ${OAK_WEB_CACHE}/web-deps)
set(OAK_IMGUI_SOURCE ${OAK_WEB_CACHE}/sources/imgui-1.86+ds)
foreach(needed ${OAK_WEB_DEPS}/lib/libSDL2.a ${OAK_WEB_DEPS}/lib/libvorbisfile.a ${OAK_IMGUI_SOURCE}/imgui.cpp)
  if(NOT EXISTS ${needed})
    message(FATAL_ERROR "${needed} is missing: run scripts/setup (it builds the browser's libraries once)")
  endif()
endforeach()

# Plain -I, not -isystem: Emscripten puts its own old SDL headers among the system folders.
add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 INTERFACE ${OAK_WEB_DEPS}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${OAK_WEB_DEPS}/lib/libSDL2.a)

add_library(PkgConfig::VORBISFILE INTERFACE IMPORTED)
target_include_directories(PkgConfig::VORBISFILE INTERFACE ${OAK_WEB_DEPS}/include)
target_link_libraries(PkgConfig::VORBISFILE INTERFACE
  ${OAK_WEB_DEPS}/lib/libvorbisfile.a ${OAK_WEB_DEPS}/lib/libvorbis.a ${OAK_WEB_DEPS}/lib/libogg.a)

add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_libraries(OpenAL::OpenAL INTERFACE openal)

# WebGL 2 is OpenGL ES 3.0; the GL entry points come straight from Emscripten's headers.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_link_options(PkgConfig::EPOXY INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(OpenGL::GL INTERFACE IMPORTED)
add_library(PkgConfig::GLESV2 INTERFACE IMPORTED)

add_library(oak_imgui STATIC
  ${OAK_IMGUI_SOURCE}/imgui.cpp ${OAK_IMGUI_SOURCE}/imgui_draw.cpp ${OAK_IMGUI_SOURCE}/imgui_tables.cpp
  ${OAK_IMGUI_SOURCE}/imgui_widgets.cpp ${OAK_IMGUI_SOURCE}/misc/cpp/imgui_stdlib.cpp
  ${OAK_IMGUI_SOURCE}/backends/imgui_impl_sdl.cpp ${OAK_IMGUI_SOURCE}/backends/imgui_impl_opengl3.cpp)
target_include_directories(oak_imgui PUBLIC ${OAK_IMGUI_SOURCE} ${OAK_IMGUI_SOURCE}/misc/cpp)
target_compile_definitions(oak_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_compile_options(oak_imgui PRIVATE -w)
target_link_libraries(oak_imgui PUBLIC SDL2::SDL2 PkgConfig::STB)
add_library(PkgConfig::IMGUI ALIAS oak_imgui)
set(OAK_IMGUI_OPENGL3_SOURCE ${OAK_IMGUI_SOURCE}/backends/imgui_impl_opengl3.cpp)
