#!/usr/bin/env bash
# Runs bench once per search mode and requires each node count to be its
# signature: bench/expected-nodes for the staged search, alone (mode 0) and
# under the time manager (mode 1: a node limit gives it the same iterations),
# bench/expected-nodes-pvs for the principal-variation search (mode 2).
# Usage: bench/check-signatures.sh BENCH [RUNNER...]
#   RUNNER: a command that runs BENCH (for example wine); none by default.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BENCH="$1"
shift
status=0
for mode in 0 1 2; do
  if [ "$mode" = 2 ]; then file="$HERE/expected-nodes-pvs"; else file="$HERE/expected-nodes"; fi
  expected="$(tr -d '[:space:]' <"$file")"
  out="$("$@" "$BENCH" 1000 1 0 "$mode" | tr -d '\r')"
  total="$(echo "$out" | sed -n 's/^total nodes: //p')"
  speed="$(echo "$out" | sed -n 's/^nodes\/s cpu: //p')"
  if [ "$total" = "$expected" ]; then
    echo "search mode $mode: $total nodes, as expected ($speed nodes/s of CPU time)"
  else
    echo "error: search mode $mode searched ${total:-no} nodes, expected $expected" >&2
    status=1
  fi
done
exit $status
