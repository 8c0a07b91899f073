# CMake toolchain file: cross-compile the engine for 64-bit Windows with
# Clang and LLD, against the MinGW-w64 runtime and headers and the libstdc++
# of Debian's posix-flavoured MinGW-w64 GCC (g++-mingw-w64-x86-64-posix).
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DSORVEX_TESTS=OFF -DSORVEX_BENCH=OFF
#
# Clang rather than that GCC's own g++: the g++ emulates thread-local storage
# with a library call per access, while Clang uses the native Windows TLS,
# which costs the search next to nothing, so each search thread can keep its
# own state at full speed.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SORVEX_MINGW_TRIPLE x86_64-w64-mingw32)

find_program(SORVEX_CLANGXX NAMES clang++ clang++-14 REQUIRED)
find_program(SORVEX_LLD NAMES ld.lld ld.lld-14 REQUIRED)
set(CMAKE_CXX_COMPILER ${SORVEX_CLANGXX})
set(CMAKE_CXX_COMPILER_TARGET ${SORVEX_MINGW_TRIPLE})

# The MinGW-w64 headers and import libraries.
set(SORVEX_MINGW_ROOT /usr/${SORVEX_MINGW_TRIPLE})
set(CMAKE_SYSROOT ${SORVEX_MINGW_ROOT})

# libstdc++, libgcc and their headers live in the GCC's own folder, whose name
# (say 12-posix) this Clang does not take for a GCC version, so it is named
# here: the newest posix one. The win32 flavour has no std::thread.
file(GLOB SORVEX_MINGW_GCC_DIRS LIST_DIRECTORIES true /usr/lib/gcc/${SORVEX_MINGW_TRIPLE}/*-posix)
if(NOT SORVEX_MINGW_GCC_DIRS)
  message(FATAL_ERROR "No /usr/lib/gcc/${SORVEX_MINGW_TRIPLE}/*-posix: install g++-mingw-w64-x86-64-posix")
endif()
list(SORT SORVEX_MINGW_GCC_DIRS COMPARE NATURAL ORDER DESCENDING)
list(GET SORVEX_MINGW_GCC_DIRS 0 SORVEX_MINGW_GCC_DIR)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
  ${SORVEX_MINGW_GCC_DIR}/include/c++
  ${SORVEX_MINGW_GCC_DIR}/include/c++/${SORVEX_MINGW_TRIPLE}
  ${SORVEX_MINGW_GCC_DIR}/include/c++/backward)

# Native TLS: the default for this target, said so that it stays so.
set(CMAKE_CXX_FLAGS_INIT "-fno-emulated-tls")

# LLD links. The posix libstdc++ calls winpthreads, which the GCC driver
# links on its own and Clang does not: every program gets it. The 8 MiB of stack reserved for the main thread
# and, through the PE header default, for every other thread too are what a
# Linux thread gets, so the deep recursion of the search behaves alike on
# both systems (the MinGW default is 2 MiB).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${SORVEX_MINGW_GCC_DIR} -Wl,--stack,8388608")
set(CMAKE_CXX_STANDARD_LIBRARIES "-lpthread")

# Look for libraries and headers only in the MinGW sysroot, programs only on
# the build host.
set(CMAKE_FIND_ROOT_PATH ${SORVEX_MINGW_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Let CMake run cross-built programs (e.g. try_run) under Wine when present.
find_program(SORVEX_WINE NAMES wine64 wine)
if(SORVEX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SORVEX_WINE})
endif()
