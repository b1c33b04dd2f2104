# Libraries of the browser build. The header-only ones (glm, nlohmann-json, CLI11, fmt, stb)
# are the host's, but /usr/include itself must never reach Emscripten's compiler: its glibc
# headers would shadow the wasm C library. So each library's folder is linked into a staging
# folder that holds nothing else.
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web-include)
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

# Device libraries: SDL2, Dear ImGui, libogg and libvorbis compiled here from the Debian
# sources scripts/setup-web fetched; WebGL 2 and OpenAL from Emscripten itself.
set(OAK_WEB_CACHE "$ENV{HOME}/.cache/oakstone" CACHE PATH "scripts/setup-web's cache folder")
if(DEFINED ENV{OAK_CACHE})
  set(OAK_WEB_CACHE "$ENV{OAK_CACHE}" CACHE PATH "" FORCE)
endif()
set(OAK_IMGUI_SOURCE ${OAK_WEB_CACHE}/sources/imgui-1.86+ds)
foreach(needed ${OAK_IMGUI_SOURCE}/imgui.cpp ${OAK_WEB_CACHE}/sources/libsdl2-2.26.5+dfsg
               ${OAK_WEB_CACHE}/sources/libogg-1.3.5 ${OAK_WEB_CACHE}/sources/libvorbis-1.3.7)
  if(NOT EXISTS ${needed})
    message(FATAL_ERROR "${needed} is missing: run scripts/setup (it fetches the browser's library sources once)")
  endif()
endforeach()

# SDL2 ships its configuration for Emscripten (SDL_config_emscripten.h), so its sources are
# compiled here directly: SDL's own configure step runs hundreds of checks, each a full
# Emscripten link. The folders are those that configuration enables.
set(oak_sdl ${OAK_WEB_CACHE}/sources/libsdl2-2.26.5+dfsg)
set(oak_sdl_sources)
# Its configuration takes the pthread backend when the compiler targets threads.
set(oak_sdl_threads thread/generic)
if(OAK_WEB_THREADS)
  set(oak_sdl_threads thread/pthread)
endif()
foreach(dir . atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file
            filesystem/emscripten haptic haptic/dummy hidapi joystick joystick/emscripten joystick/virtual libm
            loadso/dlopen locale locale/emscripten misc misc/emscripten power power/emscripten render
            render/software render/opengles2 sensor sensor/dummy stdlib thread ${oak_sdl_threads} timer timer/unix
            video video/emscripten video/yuv2rgb)
  file(GLOB found ${oak_sdl}/src/${dir}/*.c)
  list(APPEND oak_sdl_sources ${found})
endforeach()
add_library(oak_sdl2 STATIC ${oak_sdl_sources})
# Plain -I, not -isystem: Emscripten puts its own old SDL headers among the system folders.
target_include_directories(oak_sdl2 PUBLIC ${oak_sdl}/include)
target_include_directories(oak_sdl2 PRIVATE ${oak_sdl}/src ${oak_sdl}/src/video/khronos)
target_compile_options(oak_sdl2 PRIVATE -w)
add_library(SDL2::SDL2 ALIAS oak_sdl2)

# libogg and libvorbis are plain C with no configure-time choices but libogg's integer
# types, so they are compiled here rather than through their own slow configure steps.
set(oak_ogg ${OAK_WEB_CACHE}/sources/libogg-1.3.5)
set(oak_vorbis ${OAK_WEB_CACHE}/sources/libvorbis-1.3.7)
add_library(oak_ogg_vorbis STATIC ${oak_ogg}/src/bitwise.c ${oak_ogg}/src/framing.c)
foreach(file mdct smallft block envelope window lsp lpc analysis synthesis psy info floor1 floor0 res0 mapping0
             registry codebook sharedbook lookup bitrate vorbisfile)
  target_sources(oak_ogg_vorbis PRIVATE ${oak_vorbis}/lib/${file}.c)
endforeach()
target_include_directories(oak_ogg_vorbis SYSTEM PUBLIC ${PROJECT_SOURCE_DIR}/cmake/web-include/ogg-config
                           ${oak_ogg}/include ${oak_vorbis}/include)
target_include_directories(oak_ogg_vorbis PRIVATE ${oak_vorbis}/lib)
target_compile_options(oak_ogg_vorbis PRIVATE -w)
add_library(PkgConfig::VORBISFILE ALIAS oak_ogg_vorbis)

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
