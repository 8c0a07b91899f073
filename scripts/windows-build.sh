#!/usr/bin/env bash
# Cross-builds build-win/pbrain-sorvex.exe, a statically linked and stripped
# 64-bit Windows engine, with Debian's MinGW-w64 toolchain; installs the
# toolchain if missing; checks the imports and prints the size.
# Usage: scripts/windows-build.sh   (from anywhere; needs root or sudo for apt)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SORVEX_WIN_BUILD_DIR:-$ROOT/build-win}"
TRIPLE=x86_64-w64-mingw32
JOBS="${SORVEX_JOBS:-2}"

# shellcheck source=scripts/apt.sh
source "$ROOT/scripts/apt.sh"

# Toolchain: the posix thread flavour of the C++ cross compiler, plus binutils
# for objdump.
if ! command -v $TRIPLE-g++-posix >/dev/null 2>&1; then
  echo "== installing the MinGW-w64 toolchain"
  apt_install g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
fi
for tool in cmake make; do
  if ! command -v $tool >/dev/null 2>&1; then apt_install cmake make; fi
done

echo "== configuring $BUILD"
cmake -S "$ROOT" -B "$BUILD" \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DSORVEX_TESTS=OFF -DSORVEX_BENCH=OFF >/dev/null

echo "== building pbrain-sorvex.exe"
cmake --build "$BUILD" --target pbrain-sorvex -j "$JOBS"

EXE="$BUILD/pbrain-sorvex.exe"
test -f "$EXE"

# The .exe must run on a bare Windows machine: only system DLLs may be imported
# (no libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll).
DLLS="$($TRIPLE-objdump -p "$EXE" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r')"
echo "== imports: $(echo $DLLS)"
bad=0
for dll in $DLLS; do
  case "$(echo "$dll" | tr '[:upper:]' '[:lower:]')" in
    kernel32.dll|msvcrt.dll|ucrtbase.dll|api-ms-win-*.dll|user32.dll|advapi32.dll|ntdll.dll|ws2_32.dll|shell32.dll) ;;
    *) echo "error: $EXE imports non-system DLL $dll" >&2; bad=1 ;;
  esac
done
[ "$bad" -eq 0 ] || exit 1

# The link strips the symbols (CMakeLists.txt); a symbol table left in would
# triple the size. Gomocup takes engines of up to 8 MB.
if $TRIPLE-nm "$EXE" 2>&1 | grep -qv 'no symbols'; then
  echo "error: $EXE is not stripped" >&2
  exit 1
fi
SIZE="$(stat -c %s "$EXE")"
LIMIT=$((8 * 1000 * 1000))
echo "== built $EXE, stripped: $SIZE bytes ($(awk -v s="$SIZE" 'BEGIN { printf "%.2f", s / 1e6 }') MB of the 8 MB limit)"
if [ "$SIZE" -ge "$LIMIT" ]; then
  echo "error: $EXE is over the 8 MB limit" >&2
  exit 1
fi
