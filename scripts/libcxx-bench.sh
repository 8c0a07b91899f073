#!/usr/bin/env bash
# Builds the engine and bench with Clang and LLVM's libc++ (the standard
# library of macOS) in build-libcxx, installing the toolchain if missing, and
# requires each search's node count to be its signature in bench/ (see
# bench/check-signatures.sh): a search must not depend on the standard
# library it is linked with.
# Usage: scripts/libcxx-bench.sh   (from anywhere; needs root or sudo for apt)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SORVEX_LIBCXX_BUILD_DIR:-$ROOT/build-libcxx}"
JOBS="${SORVEX_JOBS:-2}"

# shellcheck source=scripts/apt.sh
source "$ROOT/scripts/apt.sh"

# Clang can use libc++ when a program including a libc++ header links.
libcxx_works() {
  command -v clang++ >/dev/null 2>&1 &&
    echo 'int main() { std::vector<int> v(1); return v[0]; }' |
      clang++ -stdlib=libc++ -include vector -x c++ - -o /dev/null >/dev/null 2>&1
}
if ! libcxx_works; then
  echo "== installing Clang and libc++"
  apt_install clang libc++-dev libc++abi-dev
fi

echo "== configuring $BUILD (clang++ -stdlib=libc++)"
CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++ \
  -DSORVEX_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target bench pbrain-sorvex pbrain-sorvex-next -j "$JOBS"

if ! ldd "$BUILD/bench/bench" | grep -q 'libc++\.so'; then
  echo "error: $BUILD/bench/bench is not linked with libc++" >&2
  exit 1
fi
echo "== libc++ bench"
"$ROOT/bench/check-signatures.sh" "$BUILD/bench/bench"
