#!/usr/bin/env bash
# Runs the WebAssembly bench under node and requires the node count of the
# native bench (bench/expected-nodes): the same search on every platform.
# Usage: node_bench_test.sh WEB_BUILD_FOLDER EXPECTED_NODES_FILE
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=scripts/web-env.sh
source "$ROOT/scripts/web-env.sh"
expected="$(tr -d '[:space:]' <"$2")"
# shellcheck disable=SC2046
out="$(node $(sorvex_node_flags) "$1/bench.js")"
echo "$out"
total="$(echo "$out" | sed -n 's/^total nodes: //p')"
if [ "$total" != "$expected" ]; then
  echo "FAIL: the WebAssembly bench searched ${total:-no} nodes, expected $expected" >&2
  exit 1
fi
echo "the WebAssembly bench searched $total nodes, as the native one"
