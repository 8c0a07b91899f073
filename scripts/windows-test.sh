#!/usr/bin/env bash
# Tests the Windows engine under Wine: installs Wine if missing, cross-builds
# build-win/pbrain-sorvex.exe (scripts/windows-build.sh), builds the native test
# suite in build-wine-tests, then
#   1. plays scripted sessions (a think included) against the native binary and
#      the .exe and requires the same replies,
#   2. checks that the .exe really exits (END, end of input, both during a think),
#   3. runs the protocol and self-play tests of the suite against the .exe
#      (SORVEX_ENGINE_CMD="<wine> <exe>").
# Exits non-zero when anything fails.
#
# Environment knobs:
#   SORVEX_TIMEOUT_SCALE  timeout multiplier for the harness and the sessions (default 5)
#   SORVEX_WINE_TESTS     ctest -R regex overriding the automatic test selection
#   SORVEX_JOBS           parallel build jobs (default 2)
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
WIN_BUILD="$ROOT/build-win"
NATIVE_BUILD="$ROOT/build-wine-tests"
EXE="$WIN_BUILD/pbrain-sorvex.exe"
JOBS="${SORVEX_JOBS:-2}"
export SORVEX_TIMEOUT_SCALE="${SORVEX_TIMEOUT_SCALE:-5}"
START_TIME=$(date +%s)

failures=()
fail() { echo "FAIL: $*" >&2; failures+=("$*"); }
note() { echo "== [$(( $(date +%s) - START_TIME )) s] $*"; }

# shellcheck source=scripts/apt.sh
source "$ROOT/scripts/apt.sh"

# Seconds scaled by SORVEX_TIMEOUT_SCALE, rounded up.
scaled() { awk -v s="$1" -v k="$SORVEX_TIMEOUT_SCALE" 'BEGIN { v = s * k; printf "%d", (v == int(v)) ? v : int(v) + 1 }'; }

# ---------------------------------------------------------------- Wine
find_wine() {
  local w
  for w in wine64 wine /usr/lib/wine/wine64; do
    if command -v "$w" >/dev/null 2>&1; then command -v "$w"; return 0; fi
  done
  return 1
}

if ! WINE="$(find_wine)"; then
  note "installing Wine"
  apt_install wine64 wine || apt_install wine64
  WINE="$(find_wine)" || { echo "error: no wine after installation" >&2; exit 1; }
fi
# The Debian wrapper /usr/bin/wine picks the 64-bit loader when wine32 is absent.
WINE_DIR="$(dirname "$(readlink -f /usr/lib/wine/wine64 2>/dev/null || readlink -f "$WINE")")"
WINESERVER="$(command -v wineserver || echo "$WINE_DIR/wineserver")"
note "wine: $WINE ($("$WINE" --version 2>/dev/null))"

export WINEDEBUG=-all
export WINEARCH=win64
export WINEPREFIX="$WIN_BUILD/wineprefix"
# No Mono or Gecko installer prompts while the prefix is created.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

# ---------------------------------------------------------------- builds
"$ROOT/scripts/windows-build.sh" || { echo "error: Windows build failed" >&2; exit 1; }

# Any server left on this private prefix by an earlier run is ours: end it.
"$WINESERVER" -k >/dev/null 2>&1 || true
"$WINESERVER" -w >/dev/null 2>&1 || true
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  note "creating the Wine prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  "$WINE" wineboot -i >/dev/null 2>&1 || true
  # wineboot returns while the prefix set-up still runs in the background;
  # the server ends once all of it has finished.
  "$WINESERVER" -w >/dev/null 2>&1 || true
fi
# A fresh persistent wineserver: every engine start then takes a fraction of
# a second, and no engine start races a server that is shutting down.
"$WINESERVER" -p >/dev/null 2>&1 || true
trap '"$WINESERVER" -k >/dev/null 2>&1 || true' EXIT

if [ ! -f /usr/include/gtest/gtest.h ]; then
  note "installing GoogleTest"
  apt_install libgtest-dev
fi
note "building the native test suite in $NATIVE_BUILD"
cmake -S "$ROOT" -B "$NATIVE_BUILD" -DCMAKE_BUILD_TYPE=Release \
  -DSORVEX_TESTS=ON -DSORVEX_BENCH=OFF >/dev/null || { echo "error: native configure failed" >&2; exit 1; }
cmake --build "$NATIVE_BUILD" -j "$JOBS" >"$NATIVE_BUILD/build.log" 2>&1 \
  || { tail -40 "$NATIVE_BUILD/build.log" >&2; echo "error: native build failed" >&2; exit 1; }
NATIVE="$NATIVE_BUILD/pbrain-sorvex"

# ---------------------------------------------------------------- sessions
# A session script has one directive a line:
#   > TEXT   send TEXT followed by CR LF (as Windows managers do)
#   = N      wait until the output holds N move lines ("x,y")
#   ~ S      sleep S seconds
#   exit S   wait up to S (scaled) seconds for the process to end, input still open
#   eof S    close the input, then wait up to S (scaled) seconds for the end
# run_session NAME SCRIPT OUTFILE ENGINE-COMMAND...  writes the engine's raw
# output to OUTFILE and "rc=<status>" or "rc=HANG" to OUTFILE.rc.
SESS_DIR="$NATIVE_BUILD/wine-sessions"
mkdir -p "$SESS_DIR"

count_moves() { tr -d '\r' <"$1" | grep -cE '^-?[0-9]+,-?[0-9]+$' || true; }

run_session() {
  local name="$1" script="$2" out="$3"; shift 3
  local fifo="$SESS_DIR/$name.in" pid w op arg deadline rc="" started
  rm -f "$fifo"; mkfifo "$fifo"
  "$@" <"$fifo" >"$out" 2>"$out.stderr" &
  pid=$!
  exec {w}>"$fifo"
  started=$(date +%s.%N)
  while read -r op arg; do
    case "$op" in
      ">") printf '%s\r\n' "$arg" >&"$w" 2>/dev/null || true ;;
      "=")
        deadline=$(( $(date +%s) + $(scaled 60) ))
        while [ "$(count_moves "$out")" -lt "$arg" ] && kill -0 "$pid" 2>/dev/null \
              && [ "$(date +%s)" -lt "$deadline" ]; do sleep 0.05; done
        [ "$(count_moves "$out")" -ge "$arg" ] || echo "session $name: move $arg missing" >>"$out.notes" ;;
      "~") sleep "$arg" ;;
      exit|eof)
        [ "$op" = eof ] && exec {w}>&-
        deadline=$(( $(date +%s) + $(scaled "$arg") ))
        while kill -0 "$pid" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ]; do sleep 0.05; done
        if kill -0 "$pid" 2>/dev/null; then
          rc=HANG; kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
        else
          wait "$pid"; rc=$?
        fi
        break ;;
    esac
  done <"$script"
  if [ -z "$rc" ]; then   # script without an end directive
    exec {w}>&- 2>/dev/null
    wait "$pid"; rc=$?
  fi
  exec {w}>&- 2>/dev/null
  echo "rc=$rc" >"$out.rc"
  awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f s\n", b - a }' >"$out.time"
  rm -f "$fifo"
}

# The replies that must agree between the two builds: everything except the
# analysis lines (they carry times and speeds), CR removed.
replies() { tr -d '\r' <"$1" | grep -v '^MESSAGE' || true; }
# Analysis lines with every number masked, for an informative comparison.
analysis() { tr -d '\r' <"$1" | grep '^MESSAGE' | sed -E 's/[0-9]+/#/g' || true; }

# Session 1: the ordinary protocol, limited thinks so both builds search alike.
cat >"$SESS_DIR/protocol.script" <<'EOF'
> ABOUT
> INFO timeout_turn 20000
> INFO max_node 64
> INFO max_depth 6
> START 15
> BEGIN
= 1
> TURN 7,8
= 2
> TURN 8,8
= 3
> PLAY 3,3
= 4
> TAKEBACK 3,3
> TAKEBACK 12,12
> TURN 99,99
> RECTSTART 10
> fooline
>
> sxblock
> 0,0
> done
> sxblockreset
> RESTART
> BOARD
> 7,7,1
> 8,7,2
> 7,8,1
> 6,6,2
> done
= 5
> RECTSTART 12 ,10
> TURN 5,5
= 6
> INFO rule 2
> START 15
> sxboard
> 7,7,1
> 0,0,2
> 8,8,1
> 0,1,2
> 6,9,1
> 0,2,2
> 8,9,1
> 1,0,2
> done
> sxshowforbid
> BEGIN
= 7
> sxstop
> END
exit 10
EOF

# Session 2: TURN before any START (implicit 20x20 game), detailed analysis
# lines, END with no think.
cat >"$SESS_DIR/implicit.script" <<'EOF'
> INFO max_node 16
> INFO show_detail 1
> TURN 10,10
= 1
> END
exit 10
EOF

# Session 3: END while an endless think runs: the think answers, then the end.
cat >"$SESS_DIR/end-thinking.script" <<'EOF'
> INFO max_node -1
> START 15
> BEGIN
~ 2
> END
exit 20
EOF

# Session 4: end of input while an endless think runs: the process ends at once.
cat >"$SESS_DIR/eof-thinking.script" <<'EOF'
> INFO max_node -1
> START 15
> TURN 7,7
~ 2
eof 10
EOF

# Session 5: end of input in the middle of a BOARD block.
cat >"$SESS_DIR/eof-board.script" <<'EOF'
> START 15
> BOARD
> 7,7,1
eof 10
EOF

# Session 6: sxstop during an endless think, then the engine plays on.
cat >"$SESS_DIR/stop-thinking.script" <<'EOF'
> INFO max_node -1
> START 15
> BEGIN
~ 2
> sxstop
= 1
> INFO max_node 32
> TURN 7,8
= 2
> END
exit 10
EOF

# Session 7: a think limited by time only, as in a tournament: the move must
# come within the turn time (checked below, Wine start-up included).
cat >"$SESS_DIR/timed.script" <<'EOF'
> INFO timeout_turn 2000
> START 15
> BOARD
> 7,7,1
> 8,8,2
> 7,8,1
> 6,6,2
> 9,6,1
> done
= 1
> END
exit 10
EOF

note "scripted sessions: native binary vs. .exe under Wine"
for s in protocol implicit end-thinking eof-thinking eof-board stop-thinking timed; do
  run_session "$s-native" "$SESS_DIR/$s.script" "$SESS_DIR/$s.native.out" "$NATIVE"
  run_session "$s-wine" "$SESS_DIR/$s.script" "$SESS_DIR/$s.wine.out" "$WINE" "$EXE"
  nrc=$(cat "$SESS_DIR/$s.native.out.rc"); wrc=$(cat "$SESS_DIR/$s.wine.out.rc")
  echo "   $s: native $nrc in $(cat "$SESS_DIR/$s.native.out.time"), wine $wrc in $(cat "$SESS_DIR/$s.wine.out.time")"
  [ "$wrc" = "rc=0" ] || fail "session $s: the .exe ended with $wrc (native $nrc)"
  if [ -f "$SESS_DIR/$s.wine.out.notes" ]; then fail "$(cat "$SESS_DIR/$s.wine.out.notes")"; fi
  case "$s" in
    end-thinking|eof-thinking|stop-thinking|timed) ;;  # moves of thinks ended by time or stop vary
    *)
      if ! diff <(replies "$SESS_DIR/$s.native.out") <(replies "$SESS_DIR/$s.wine.out") >"$SESS_DIR/$s.diff"; then
        fail "session $s: replies differ (native < > wine):"; sed 's/^/      /' "$SESS_DIR/$s.diff" >&2
      fi
      if ! diff -q <(analysis "$SESS_DIR/$s.native.out") <(analysis "$SESS_DIR/$s.wine.out") >/dev/null; then
        echo "   $s: note: analysis lines differ beyond their numbers (see $SESS_DIR/$s.*.out)"
      fi ;;
  esac
  # Windows text mode writes CR LF; every line of the .exe should end so.
  if [ -s "$SESS_DIR/$s.wine.out" ] && grep -qv $'\r$' "$SESS_DIR/$s.wine.out"; then
    echo "   $s: note: some .exe output lines end in a bare LF"
  fi
done
# The move line must come after END during a think, and only the stopped think's.
[ "$(count_moves "$SESS_DIR/end-thinking.wine.out")" -eq 1 ] \
  || fail "session end-thinking: the .exe wrote $(count_moves "$SESS_DIR/end-thinking.wine.out") move lines, expected 1"
[ "$(count_moves "$SESS_DIR/eof-board.wine.out")" -eq 0 ] \
  || fail "session eof-board: the .exe thought after end of input inside BOARD"
# 2 s of turn time: the answer may take the budget plus Wine's start-up.
timed_s="$(sed 's/ s$//' "$SESS_DIR/timed.wine.out.time")"
awk -v t="$timed_s" -v lim="$(awk -v k="$SORVEX_TIMEOUT_SCALE" 'BEGIN { print 2 + 1 * k }')" \
    'BEGIN { exit !(t <= lim) }' \
  || fail "session timed: a 2000 ms turn took $timed_s s under Wine"
note "protocol session replies of the .exe:"
replies "$SESS_DIR/protocol.wine.out" | sed 's/^/      /'

# ---------------------------------------------------------------- ctest
# The tests that start the engine process: those whose source uses the
# engine-process harness, unless SORVEX_WINE_TESTS names them.
if [ -n "${SORVEX_WINE_TESTS:-}" ]; then
  PATTERN="$SORVEX_WINE_TESTS"
else
  names=()
  while IFS= read -r src; do
    folder="$(basename "$(dirname "$src")")"
    bin="$NATIVE_BUILD/tests/${folder}_$(basename "$src" .cpp)"
    [ -x "$bin" ] || continue
    while IFS= read -r t; do names+=("$t"); done < <("$bin" --gtest_list_tests | awk '
      /^[^ ]/ { suite = $1; next }
      /^  [^ ]/ { print suite $1 }')
  done < <(grep -rlE 'engine_process\.h|EngineProcess' "$ROOT/tests" --include='*_test.cpp' | sort)
  PATTERN=""
  for t in "${names[@]}"; do
    case "$t" in Harness.*) continue ;; esac   # checks of the harness itself, no engine
    esc="$(printf '%s' "$t" | sed 's/[][\.*^$+?(){}|]/\\&/g')"
    PATTERN="${PATTERN:+$PATTERN|}^$esc\$"
  done
fi

if [ -z "$PATTERN" ]; then
  fail "no protocol or self-play tests found (no test uses the engine-process harness yet)"
else
  note "ctest against the .exe (SORVEX_TIMEOUT_SCALE=$SORVEX_TIMEOUT_SCALE)"
  export SORVEX_ENGINE_CMD="$WINE $EXE"
  ctest --test-dir "$NATIVE_BUILD" -R "$PATTERN" --output-on-failure -j 1 \
      --timeout "$(scaled 600)" 2>&1 | tee "$NATIVE_BUILD/wine-ctest.log"
  if [ "${PIPESTATUS[0]}" -ne 0 ]; then
    # Run the failed tests once more through a wrapper that keeps Wine's own
    # error output (the harness discards the engine's stderr), to tell a
    # fault of the engine from a hiccup of Wine.
    WRAP="$NATIVE_BUILD/wine-engine.sh"
    printf '#!/bin/sh\nWINEDEBUG=err+all exec %s %s 2>>%s\n' "$WINE" "$EXE" "$NATIVE_BUILD/wine-stderr.log" >"$WRAP"
    chmod +x "$WRAP"
    : >"$NATIVE_BUILD/wine-stderr.log"
    note "re-running the failed tests with Wine's error output kept"
    SORVEX_ENGINE_CMD="$WRAP" ctest --test-dir "$NATIVE_BUILD" --rerun-failed --output-on-failure -j 1 \
        --timeout "$(scaled 600)" 2>&1 | tee "$NATIVE_BUILD/wine-ctest-rerun.log"
    if [ "${PIPESTATUS[0]}" -ne 0 ]; then
      fail "ctest under Wine (logs: $NATIVE_BUILD/wine-ctest.log, wine-ctest-rerun.log, wine-stderr.log)"
      grep -v 'wine32\|multiarch\|i386\|dpkg --add\|fixme:' "$NATIVE_BUILD/wine-stderr.log" | sort | uniq -c | sort -rn | head -20
    else
      echo "WARNING: tests failed once under Wine and passed when re-run (flaky):" >&2
      grep -E '^[[:space:]]+[0-9]+ - ' "$NATIVE_BUILD/wine-ctest.log" >&2 || true
    fi
  fi
fi

# ---------------------------------------------------------------- summary
echo "== windows-test finished in $(( $(date +%s) - START_TIME )) s"
if [ "${#failures[@]}" -gt 0 ]; then
  echo "== ${#failures[@]} failure(s):"
  printf '   %s\n' "${failures[@]}"
  exit 1
fi
echo "== all Windows checks passed"
