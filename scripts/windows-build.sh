#!/usr/bin/env bash
# Cross-builds the Windows engines, build-win/<engine>.exe for each engine in
# ENGINES, statically linked, stripped 64-bit Windows programs, with Clang
# against Debian's MinGW-w64 runtime and libstdc++ (cmake/mingw-w64-x86_64.cmake),
# and build-win/bench/bench.exe to measure them under Wine; installs the
# toolchain if missing; checks the imports and prints the sizes. The engine
# names go one a line to build-win/engines, where scripts/windows-test.sh
# finds what to test.
# Usage: scripts/windows-build.sh   (from anywhere; needs root or sudo for apt)
set -euo pipefail

# The engine programs, CMake targets each; another engine is one more word.
ENGINES=(pbrain-sorvex pbrain-sorvex-next)

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SORVEX_WIN_BUILD_DIR:-$ROOT/build-win}"
TRIPLE=x86_64-w64-mingw32
JOBS="${SORVEX_JOBS:-2}"

# shellcheck source=scripts/apt.sh
source "$ROOT/scripts/apt.sh"

# Toolchain: Clang and LLD compile and link; the posix thread flavour of the
# MinGW-w64 GCC brings the runtime, the headers and libstdc++ with
# std::thread; binutils bring objdump and nm for the checks below.
if ! ls -d /usr/lib/gcc/$TRIPLE/*-posix >/dev/null 2>&1 || ! command -v $TRIPLE-objdump >/dev/null 2>&1; then
  echo "== installing the MinGW-w64 runtime and libstdc++"
  apt_install g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
fi
if ! command -v clang++ >/dev/null 2>&1 || ! command -v ld.lld >/dev/null 2>&1; then
  echo "== installing Clang and LLD"
  apt_install clang lld
fi
for tool in cmake make; do
  if ! command -v $tool >/dev/null 2>&1; then apt_install cmake make; fi
done

echo "== configuring $BUILD"
cmake -S "$ROOT" -B "$BUILD" \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DSORVEX_TESTS=OFF -DSORVEX_BENCH=ON >/dev/null

echo "== building ${ENGINES[*]/%/.exe} bench.exe"
cmake --build "$BUILD" --target "${ENGINES[@]}" bench -j "$JOBS"

# A program must run on a bare Windows machine: only system DLLs may be
# imported (no libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll).
check_imports() {
  local exe="$1" dlls dll bad=0
  dlls="$($TRIPLE-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r')"
  echo "== $(basename "$exe") imports: $(echo $dlls)"
  for dll in $dlls; do
    case "$(echo "$dll" | tr '[:upper:]' '[:lower:]')" in
      kernel32.dll|msvcrt.dll|ucrtbase.dll|api-ms-win-*.dll|user32.dll|advapi32.dll|ntdll.dll|ws2_32.dll|shell32.dll) ;;
      *) echo "error: $exe imports non-system DLL $dll" >&2; bad=1 ;;
    esac
  done
  return "$bad"
}

# The link strips the symbols (CMakeLists.txt); a symbol table left in would
# add some 0.4 MB. Gomocup takes engines of up to 8 MB. Most of an engine is
# the image of its thread-local state, which Windows copies for every thread:
# zeros, but held in the file.
LIMIT=$((8 * 1000 * 1000))
check_engine() {
  local exe="$1" size
  check_imports "$exe" || return 1
  if $TRIPLE-nm "$exe" 2>&1 | grep -qv 'no symbols'; then
    echo "error: $exe is not stripped" >&2
    return 1
  fi
  size="$(stat -c %s "$exe")"
  echo "== built $exe, stripped: $size bytes ($(awk -v s="$size" 'BEGIN { printf "%.2f", s / 1e6 }') MB of the 8 MB limit)"
  if [ "$size" -ge "$LIMIT" ]; then
    echo "error: $exe is over the 8 MB limit" >&2
    return 1
  fi
}

for engine in "${ENGINES[@]}"; do
  test -f "$BUILD/$engine.exe"
  check_engine "$BUILD/$engine.exe"
done
test -f "$BUILD/bench/bench.exe"
check_imports "$BUILD/bench/bench.exe"
printf '%s\n' "${ENGINES[@]}" >"$BUILD/engines"
