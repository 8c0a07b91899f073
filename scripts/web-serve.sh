#!/usr/bin/env bash
# Builds the WebAssembly engine and the board page (scripts/web-build.sh) and
# serves them on this machine at http://127.0.0.1:PORT/ with the headers the
# page needs; prints the URL. Ctrl-C stops the server.
# Usage: scripts/web-serve.sh [PORT]   (8000 by default)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SORVEX_WEB_BUILD_DIR:-$ROOT/build-web}"
"$ROOT/scripts/web-build.sh"
exec python3 "$ROOT/web/serve.py" "$BUILD/site" --port "${1:-8000}"
