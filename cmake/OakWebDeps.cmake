# The browser build's device libraries: SDL2, Dear ImGui, libogg and libvorbis, compiled
# from the Debian sources scripts/setup-web fetched. They are third-party code that does not
# change with ours, so scripts/setup-web compiles them once per kind of build (one thread,
# threads) into the cache (cmake/web-deps) and the game's builds link those. A cache that was
# built from another version of this file or another compiler is not used: the libraries are
# then compiled in the game's build as part of it, which gives the same objects.
set(OAK_WEB_CACHE "$ENV{HOME}/.cache/oakstone" CACHE PATH "scripts/setup-web's cache folder")
if(DEFINED ENV{OAK_CACHE})
  set(OAK_WEB_CACHE "$ENV{OAK_CACHE}" CACHE PATH "" FORCE)
endif()
set(OAK_IMGUI_SOURCE ${OAK_WEB_CACHE}/sources/imgui-1.86+ds)
set(oak_sdl ${OAK_WEB_CACHE}/sources/libsdl2-2.26.5+dfsg)
set(oak_ogg ${OAK_WEB_CACHE}/sources/libogg-1.3.5)
set(oak_vorbis ${OAK_WEB_CACHE}/sources/libvorbis-1.3.7)
foreach(needed ${OAK_IMGUI_SOURCE}/imgui.cpp ${oak_sdl} ${oak_ogg} ${oak_vorbis})
  if(NOT EXISTS ${needed})
    message(FATAL_ERROR "${needed} is missing: run scripts/setup (it fetches the browser's library sources once)")
  endif()
endforeach()
set(OAK_IMGUI_OPENGL3_SOURCE ${OAK_IMGUI_SOURCE}/backends/imgui_impl_opengl3.cpp)

# What the compiled libraries depend on: this file, the compiler and the flags the game's
# build gives every file (with the source folder left out, so that every clone matches).
string(TOUPPER "${CMAKE_BUILD_TYPE}" oak_config)
get_directory_property(oak_options COMPILE_OPTIONS)
get_filename_component(oak_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
string(REPLACE "${oak_root}" "<source>" oak_options "${oak_options}")
file(MD5 ${CMAKE_CURRENT_LIST_FILE} oak_deps_hash)
file(MD5 ${CMAKE_CURRENT_LIST_DIR}/web-include/oak_libcxx_compat.h oak_compat_hash)
set(oak_web_deps_stamp "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} threads=${OAK_WEB_THREADS}
C: ${CMAKE_C_FLAGS} ${CMAKE_C_FLAGS_${oak_config}}
C++: ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${oak_config}} ${CMAKE_CXX_STANDARD}
options: ${oak_options}
${oak_deps_hash} ${oak_compat_hash}
")
set(oak_web_deps_kind one-thread)
if(OAK_WEB_THREADS)
  set(oak_web_deps_kind threads)
endif()
set(OAK_WEB_DEPS_LIBS ${OAK_WEB_CACHE}/web-deps/libs-${oak_web_deps_kind})
set(oak_web_deps_found OFF)
if(NOT OAK_WEB_DEPS_BUILD AND EXISTS ${OAK_WEB_DEPS_LIBS}/stamp)
  file(READ ${OAK_WEB_DEPS_LIBS}/stamp oak_found_stamp)
  if(oak_found_stamp STREQUAL oak_web_deps_stamp)
    set(oak_web_deps_found ON)
  else()
    message(STATUS "The browser libraries in ${OAK_WEB_DEPS_LIBS} are out of date (scripts/setup rebuilds "
                   "them): compiling them here")
  endif()
endif()

if(oak_web_deps_found)
  # Plain -I, not -isystem (an imported target's folders would be system ones): Emscripten
  # puts its own old SDL headers among the system folders.
  add_library(oak_sdl2 INTERFACE)
  target_include_directories(oak_sdl2 INTERFACE ${oak_sdl}/include)
  target_link_libraries(oak_sdl2 INTERFACE ${OAK_WEB_DEPS_LIBS}/liboak_sdl2.a)
  add_library(oak_ogg_vorbis INTERFACE)
  target_include_directories(oak_ogg_vorbis SYSTEM INTERFACE ${CMAKE_CURRENT_LIST_DIR}/web-include/ogg-config
                             ${oak_ogg}/include ${oak_vorbis}/include)
  target_link_libraries(oak_ogg_vorbis INTERFACE ${OAK_WEB_DEPS_LIBS}/liboak_ogg_vorbis.a)
  add_library(oak_imgui INTERFACE)
  target_include_directories(oak_imgui INTERFACE ${OAK_IMGUI_SOURCE} ${OAK_IMGUI_SOURCE}/misc/cpp)
  target_compile_definitions(oak_imgui INTERFACE IMGUI_IMPL_OPENGL_ES3)
  target_link_libraries(oak_imgui INTERFACE ${OAK_WEB_DEPS_LIBS}/liboak_imgui.a SDL2::SDL2 PkgConfig::STB)
  add_library(SDL2::SDL2 ALIAS oak_sdl2)
  add_library(PkgConfig::VORBISFILE ALIAS oak_ogg_vorbis)
  add_library(PkgConfig::IMGUI ALIAS oak_imgui)
  return()
endif()

# SDL2 ships its configuration for Emscripten (SDL_config_emscripten.h), so its sources are
# compiled here directly: SDL's own configure step runs hundreds of checks, each a full
# Emscripten link. The folders are those that configuration enables.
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
add_library(oak_ogg_vorbis STATIC ${oak_ogg}/src/bitwise.c ${oak_ogg}/src/framing.c)
foreach(file mdct smallft block envelope window lsp lpc analysis synthesis psy info floor1 floor0 res0 mapping0
             registry codebook sharedbook lookup bitrate vorbisfile)
  target_sources(oak_ogg_vorbis PRIVATE ${oak_vorbis}/lib/${file}.c)
endforeach()
target_include_directories(oak_ogg_vorbis SYSTEM PUBLIC ${CMAKE_CURRENT_LIST_DIR}/web-include/ogg-config
                           ${oak_ogg}/include ${oak_vorbis}/include)
target_include_directories(oak_ogg_vorbis PRIVATE ${oak_vorbis}/lib)
target_compile_options(oak_ogg_vorbis PRIVATE -w)
add_library(PkgConfig::VORBISFILE ALIAS oak_ogg_vorbis)

add_library(oak_imgui STATIC
  ${OAK_IMGUI_SOURCE}/imgui.cpp ${OAK_IMGUI_SOURCE}/imgui_draw.cpp ${OAK_IMGUI_SOURCE}/imgui_tables.cpp
  ${OAK_IMGUI_SOURCE}/imgui_widgets.cpp ${OAK_IMGUI_SOURCE}/misc/cpp/imgui_stdlib.cpp
  ${OAK_IMGUI_SOURCE}/backends/imgui_impl_sdl.cpp ${OAK_IMGUI_SOURCE}/backends/imgui_impl_opengl3.cpp)
target_include_directories(oak_imgui PUBLIC ${OAK_IMGUI_SOURCE} ${OAK_IMGUI_SOURCE}/misc/cpp)
target_compile_definitions(oak_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_compile_options(oak_imgui PRIVATE -w)
target_link_libraries(oak_imgui PUBLIC SDL2::SDL2 PkgConfig::STB)
add_library(PkgConfig::IMGUI ALIAS oak_imgui)

if(OAK_WEB_DEPS_BUILD)
  install(TARGETS oak_sdl2 oak_ogg_vorbis oak_imgui ARCHIVE DESTINATION .)
  file(WRITE ${CMAKE_BINARY_DIR}/stamp "${oak_web_deps_stamp}")
  install(FILES ${CMAKE_BINARY_DIR}/stamp DESTINATION .)
endif()
