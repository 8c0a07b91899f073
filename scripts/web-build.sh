#!/usr/bin/env bash
# Builds the WebAssembly engine with Debian's emscripten (installed with apt
# when missing) and lays out the served folder:
#   build-web/site/   the board page (web/) with sorvex-worker.js and its .wasm
#   build-web/bench.js, bench.wasm   bench for node
# Usage: scripts/web-build.sh   (from anywhere; needs root or sudo for apt)
# SORVEX_WEB_BUILD_DIR overrides build-web, SORVEX_JOBS the build jobs (2).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SORVEX_WEB_BUILD_DIR:-$ROOT/build-web}"
JOBS="${SORVEX_JOBS:-2}"

# shellcheck source=scripts/apt.sh
source "$ROOT/scripts/apt.sh"
# shellcheck source=scripts/web-env.sh
source "$ROOT/scripts/web-env.sh"

if ! command -v emcmake >/dev/null 2>&1 || ! command -v node >/dev/null 2>&1; then
  echo "== installing emscripten"
  apt_install emscripten nodejs
fi
for tool in cmake make; do
  if ! command -v $tool >/dev/null 2>&1; then apt_install cmake make; fi
done

echo "== configuring $BUILD (emscripten $(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p'))"
emcmake cmake -S "$ROOT/web/wasm" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j "$JOBS"

SITE="$BUILD/site"
rm -rf "$SITE"
mkdir -p "$SITE"
cp "$ROOT"/web/*.html "$ROOT"/web/*.css "$ROOT"/web/*.js "$SITE"/
cp "$BUILD"/sorvex-worker.js "$BUILD"/sorvex-worker.wasm "$BUILD"/sorvex-worker.worker.js "$SITE"/
echo "== built $SITE"
