# CLI11 is header-only and heavy: each translation unit that includes it spent most of its
# compile time parsing it. One precompiled header, built once by oak_cli11_pch, is reused by
# every program that parses a command line (oak_use_cli11).
# OAK_CLI11_PCH=OFF includes the header as usual (`make tidy` needs that: clang-tidy cannot
# read a precompiled header that gcc wrote).
option(OAK_CLI11_PCH "Compile CLI11 once as a precompiled header for every command-line parser" ON)
# The same for GoogleTest in every test program (tests/CMakeLists.txt); gcc only, as above.
option(OAK_PCH "Compile GoogleTest once as a precompiled header for every test program" ON)
if(OAK_CLI11_PCH)
  add_library(oak_cli11_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/cli11_pch.cpp)
  target_link_libraries(oak_cli11_pch PUBLIC CLI11::CLI11)
  target_precompile_headers(oak_cli11_pch PRIVATE <CLI/CLI.hpp>)
endif()

# ccache caches compiles that use a precompiled header only when told to ignore the
# header's time stamps and the macros it was built with.
if(OAK_CCACHE AND (OAK_CLI11_PCH OR OAK_PCH))
  set(OAK_CCACHE_PCH ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${OAK_CCACHE})
endif()
if(OAK_CCACHE AND OAK_CLI11_PCH)
  set_target_properties(oak_cli11_pch PROPERTIES CXX_COMPILER_LAUNCHER "${OAK_CCACHE_PCH}")
endif()

# oak_use_cli11(TARGET SOURCES...): SOURCES are the target's files that include CLI11; the
# others compile without the header, which would only cost them the time to load it.
# A target has one precompiled header at most: a test program that parses a command line
# keeps GoogleTest's and parses CLI11 as a plain header.
function(oak_use_cli11 target)
  target_link_libraries(${target} PRIVATE CLI11::CLI11)
  get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(NOT OAK_CLI11_PCH OR reused)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM oak_cli11_pch)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(NOT source IN_LIST ARGN)
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  if(OAK_CCACHE)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${OAK_CCACHE_PCH}")
  endif()
endfunction()
