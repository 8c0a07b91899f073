#!/usr/bin/env bash
# Installs what the WebAssembly build and its tests need, when missing:
# Debian's emscripten (with node), and for the browser test Debian's chromium,
# chromium-driver and python3-selenium. The test suite runs the WebAssembly
# tests when these are installed.
# Usage: scripts/web-install.sh   (needs root or sudo for apt)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/apt.sh
source "$ROOT/scripts/apt.sh"

missing=()
command -v emcmake >/dev/null 2>&1 || missing+=(emscripten)
command -v node >/dev/null 2>&1 || missing+=(nodejs)
[ -x /usr/bin/chromium ] || missing+=(chromium)
[ -x /usr/bin/chromedriver ] || missing+=(chromium-driver)
/usr/bin/python3 -c 'import selenium' >/dev/null 2>&1 || missing+=(python3-selenium)
if [ "${#missing[@]}" -gt 0 ]; then
  echo "== installing ${missing[*]}"
  apt_install "${missing[@]}"
fi
