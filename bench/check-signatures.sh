#!/usr/bin/env bash
# Runs bench once per search mode and requires each node count to be its
# signature: bench/expected-nodes for the staged search (mode 0),
# bench/expected-nodes-timed for the timed search (mode 1) and
# bench/expected-nodes-pvs for the principal-variation search (mode 2).
# Usage: bench/check-signatures.sh BENCH [RUNNER...]
#   RUNNER: a command that runs BENCH (for example wine); none by default.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BENCH="$1"
shift
status=0
for mode in 0 1 2; do
  case "$mode" in
    0) file="$HERE/expected-nodes" ;;
    1) file="$HERE/expected-nodes-timed" ;;
    *) file="$HERE/expected-nodes-pvs" ;;
  esac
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
