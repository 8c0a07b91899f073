# CMake toolchain file: cross-compile the engine for 64-bit Windows with the
# MinGW-w64 GCC toolchain (posix thread model, needed for std::thread).
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DSORVEX_TESTS=OFF -DSORVEX_BENCH=OFF

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SORVEX_MINGW_TRIPLE x86_64-w64-mingw32)

# Prefer the explicitly posix-flavoured driver: the unsuffixed name follows
# update-alternatives and may point at the win32 thread model, which has no
# std::thread with this GCC.
find_program(SORVEX_MINGW_CXX NAMES ${SORVEX_MINGW_TRIPLE}-g++-posix ${SORVEX_MINGW_TRIPLE}-g++ REQUIRED)
find_program(SORVEX_MINGW_CC NAMES ${SORVEX_MINGW_TRIPLE}-gcc-posix ${SORVEX_MINGW_TRIPLE}-gcc)
find_program(SORVEX_MINGW_RC NAMES ${SORVEX_MINGW_TRIPLE}-windres)

set(CMAKE_CXX_COMPILER ${SORVEX_MINGW_CXX})
if(SORVEX_MINGW_CC)
  set(CMAKE_C_COMPILER ${SORVEX_MINGW_CC})
endif()
if(SORVEX_MINGW_RC)
  set(CMAKE_RC_COMPILER ${SORVEX_MINGW_RC})
endif()

# Reserve 8 MiB of stack for the main thread and, through the PE header
# default, for the worker thread too: the same as a Linux thread gets, so the
# deep recursion of the search behaves alike on both systems (the MinGW
# default is 2 MiB).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--stack,8388608")

# Look for libraries and headers only in the MinGW sysroot, programs only on
# the build host.
set(CMAKE_FIND_ROOT_PATH /usr/${SORVEX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Let CMake run cross-built programs (e.g. try_run) under Wine when present.
find_program(SORVEX_WINE NAMES wine64 wine)
if(SORVEX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SORVEX_WINE})
endif()
