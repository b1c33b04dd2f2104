# Cross build of the pure-logic libraries and oakstone-world for 64-bit ARM (the phones'
# processors), with Debian's cross compiler. Programs are linked statically so that
# qemu-user runs them without a target sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# Header-only libraries (glm, nlohmann-json, CLI11, and the headers of fmt) come from the
# host's /usr/include, which is the same for every architecture.
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(OAK_CROSS ON CACHE BOOL "Cross build: fmt and stb compiled from their headers" FORCE)
set(OAK_WITH_DEVICES OFF CACHE BOOL "" FORCE)
set(OAK_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(OAK_BUILD_BENCH OFF CACHE BOOL "" FORCE)
