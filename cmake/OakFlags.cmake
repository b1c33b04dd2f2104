# Flags every Oakstone target gets. Worlds must come out byte-identical on every
# machine, so floating-point contraction is off everywhere and fast-math is never used.
add_compile_options(-Wall -Wextra -Wpedantic -ffp-contract=off -fno-fast-math)
if(OAK_WERROR)
  add_compile_options(-Werror)
endif()
# The build types' flags put -DNDEBUG first on the command line; this later -U wins.
if(OAK_ASSERTS)
  add_compile_options(-UNDEBUG)
endif()

if(OAK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(OAK_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# oak_library(NAME SOURCES... DEPS...) keeps the per-folder CMake files short.
function(oak_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# Test programs keep line tables only (file and line in a backtrace or a sanitizer's report):
# the full debug info of their GoogleTest expansions cost more to write than the rest of their
# compile, and the code they test keeps the build type's.
set(OAK_TEST_DEBUG_OPTIONS)
if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  set(OAK_TEST_DEBUG_OPTIONS -g1)
endif()

# oak_test(NAME SOURCES... DEPS...) adds a GoogleTest program and registers its cases with CTest.
# LABELS lets `make test-asan` pick the pure-logic suites.
function(oak_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${OAK_TEST_DEBUG_OPTIONS})
  if(OAK_PCH)
    target_precompile_headers(${name} REUSE_FROM oak_gtest_pch)
    if(OAK_CCACHE)
      set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${OAK_CCACHE_PCH}")
    endif()
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
endfunction()
