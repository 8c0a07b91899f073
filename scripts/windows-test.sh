#!/usr/bin/env bash
# Tests the Windows engines under Wine: installs Wine if missing, cross-builds
# build-win/<engine>.exe for every engine of scripts/windows-build.sh (its
# ENGINES, listed in build-win/engines) and bench.exe, builds the native test
# suite in build-wine-tests, requires bench.exe to search the nodes of
# bench/expected-nodes, then for each engine
#   1. plays scripted sessions (a think included) against the native binary and
#      the .exe and requires the same replies,
#   2. checks that the .exe really exits (END, end of input, both during a think),
#   3. checks that a 4-thread think runs and stops, and that it keeps more of
#      the machine busy than a 1-thread think,
#   4. runs the protocol and self-play tests of the suite against the .exe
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
# A prefix is usable once its system DLLs are in place; a set-up that stopped
# half-way (seen on a loaded machine: system.reg written, no kernel32.dll) is
# wiped and made again, once.
prefix_ready() { [ -f "$WINEPREFIX/system.reg" ] && [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ]; }
for attempt in 1 2; do
  prefix_ready && break
  note "creating the Wine prefix $WINEPREFIX (attempt $attempt)"
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  "$WINE" wineboot -i >"$WIN_BUILD/wineboot.log" 2>&1 || true
  # wineboot returns while the prefix set-up still runs in the background;
  # the server ends once all of it has finished.
  "$WINESERVER" -w >/dev/null 2>&1 || true
done
prefix_ready || { tail -20 "$WIN_BUILD/wineboot.log" >&2; echo "error: the Wine prefix could not be set up" >&2; exit 1; }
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
mapfile -t ENGINES <"$WIN_BUILD/engines"
[ "${#ENGINES[@]}" -gt 0 ] || { echo "error: $WIN_BUILD/engines names no engine" >&2; exit 1; }
for engine in "${ENGINES[@]}"; do
  [ -x "$NATIVE_BUILD/$engine" ] || { echo "error: no native $engine in $NATIVE_BUILD" >&2; exit 1; }
done

# ---------------------------------------------------------------- bench
# The Windows build must search exactly what the native one does.
note "bench.exe under Wine"
expected="$(tr -d '[:space:]' <"$ROOT/bench/expected-nodes")"
BENCH_OUT="$NATIVE_BUILD/wine-bench.out"
"$WINE" "$WIN_BUILD/bench/bench.exe" >"$BENCH_OUT" 2>&1 </dev/null
total="$(tr -d '\r' <"$BENCH_OUT" | sed -n 's/^total nodes: //p')"
if [ "$total" = "$expected" ]; then
  echo "   $total nodes, as expected; $(tr -d '\r' <"$BENCH_OUT" | sed -n 's/^nodes\/s: //p') nodes/s on 1 thread"
else
  fail "bench.exe searched '${total}' nodes, expected $expected (output: $BENCH_OUT)"
fi

# ---------------------------------------------------------------- sessions
# A session script has one directive a line:
#   > TEXT   send TEXT followed by CR LF (as Windows managers do)
#   = N      wait until the output holds N move lines ("x,y")
#   ~ S      sleep S seconds
#   exit S   wait up to S (scaled) seconds for the process to end, input still open
#   eof S    close the input, then wait up to S (scaled) seconds for the end
#   cpu      append the process's CPU seconds and the wall clock to OUTFILE.cpu
# run_session NAME SCRIPT OUTFILE ENGINE-COMMAND...  writes the engine's raw
# output to OUTFILE and "rc=<status>" or "rc=HANG" to OUTFILE.rc.
SESS_DIR="$NATIVE_BUILD/wine-sessions"
mkdir -p "$SESS_DIR"

count_moves() { tr -d '\r' <"$1" | grep -cE '^-?[0-9]+,-?[0-9]+$' || true; }

# User and system time of a process so far, in seconds (Wine runs the .exe in
# the process it was started as).
CLOCK_TICKS="$(getconf CLK_TCK)"
cpu_seconds() {
  local stat
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || { echo 0; return; }
  # Fields after the command name, which is in parentheses and may hold spaces.
  echo "${stat##*) }" | awk -v hz="$CLOCK_TICKS" '{ printf "%.2f", ($12 + $13) / hz }'
}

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
      cpu) echo "$(cpu_seconds "$pid") $(date +%s.%N)" >>"$out.cpu" ;;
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

# Session 8: thinks on 4 threads, two limited and one endless ended by END,
# each from a new game (a position some moves on may be won at once): three
# moves.
cat >"$SESS_DIR/threads.script" <<'EOF'
> INFO thread_num 4
> INFO max_node 2000
> START 15
> BOARD
> 7,7,1
> 8,8,2
> 7,8,1
> 6,6,2
> done
= 1
> START 15
> BOARD
> 7,7,2
> 8,8,1
> done
= 2
> INFO max_node -1
> START 15
> BOARD
> 7,7,1
> 8,8,2
> done
~ 2
> END
exit 20
EOF

# Session 9: an endless think on 1 thread, then one on 4 threads, each
# measured for 2 s and stopped by sxstop; a short 4-thread think; end of input
# during a 4-thread think (no move written): three moves.
cat >"$SESS_DIR/threads-stop.script" <<'EOF'
> INFO max_node -1
> START 15
> BOARD
> 7,7,1
> 8,8,2
> done
~ 1
cpu
~ 2
cpu
> sxstop
= 1
> INFO thread_num 4
> START 15
> BOARD
> 7,7,1
> 8,8,2
> done
~ 1
cpu
~ 2
cpu
> sxstop
= 2
> INFO max_node 64
> START 15
> BOARD
> 7,7,1
> 8,8,2
> 7,8,1
> 6,6,2
> done
= 3
> INFO max_node -1
> START 15
> BOARD
> 7,7,2
> 8,8,1
> done
~ 1
eof 10
EOF

SESSIONS=(protocol implicit end-thinking eof-thinking eof-board stop-thinking timed threads threads-stop)

# CPU seconds per wall second between the nth pair of cpu lines of a
# session: how many threads the think kept busy.
busy_threads() {
  awk -v n="$2" 'NR == 2 * n - 1 { c = $1; t = $2 } NR == 2 * n { printf "%.2f", ($1 - c) / ($2 - t) }' "$1"
}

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

# ---------------------------------------------------------------- each engine
# test_engine NAME: the sessions, then the ctest run, for build-win/NAME.exe
# beside build-wine-tests/NAME.
test_engine() {
  local engine="$1" s nrc wrc timed_s one four log wrap
  local native="$NATIVE_BUILD/$engine" exe="$WIN_BUILD/$engine.exe" out="$SESS_DIR/$engine"

  note "$engine: scripted sessions, native binary vs. .exe under Wine"
  for s in "${SESSIONS[@]}"; do
    rm -f "$out.$s".*
    run_session "$s-native" "$SESS_DIR/$s.script" "$out.$s.native.out" "$native"
    run_session "$s-wine" "$SESS_DIR/$s.script" "$out.$s.wine.out" "$WINE" "$exe"
    nrc=$(cat "$out.$s.native.out.rc"); wrc=$(cat "$out.$s.wine.out.rc")
    echo "   $s: native $nrc in $(cat "$out.$s.native.out.time"), wine $wrc in $(cat "$out.$s.wine.out.time")"
    [ "$wrc" = "rc=0" ] || fail "$engine session $s: the .exe ended with $wrc (native $nrc)"
    if [ -f "$out.$s.wine.out.notes" ]; then fail "$engine $(cat "$out.$s.wine.out.notes")"; fi
    case "$s" in
      # Moves of thinks ended by time or a stop, or searched on several threads, vary.
      end-thinking|eof-thinking|stop-thinking|timed|threads|threads-stop) ;;
      *)
        if ! diff <(replies "$out.$s.native.out") <(replies "$out.$s.wine.out") >"$out.$s.diff"; then
          fail "$engine session $s: replies differ (native < > wine):"; sed 's/^/      /' "$out.$s.diff" >&2
        fi
        if ! diff -q <(analysis "$out.$s.native.out") <(analysis "$out.$s.wine.out") >/dev/null; then
          echo "   $s: note: analysis lines differ beyond their numbers (see $out.$s.*.out)"
        fi ;;
    esac
    # Windows text mode writes CR LF; every line of the .exe should end so.
    if [ -s "$out.$s.wine.out" ] && grep -qv $'\r$' "$out.$s.wine.out"; then
      echo "   $s: note: some .exe output lines end in a bare LF"
    fi
  done
  # The move line must come after END during a think, and only the stopped think's.
  [ "$(count_moves "$out.end-thinking.wine.out")" -eq 1 ] \
    || fail "$engine session end-thinking: the .exe wrote $(count_moves "$out.end-thinking.wine.out") move lines, expected 1"
  [ "$(count_moves "$out.eof-board.wine.out")" -eq 0 ] \
    || fail "$engine session eof-board: the .exe thought after end of input inside BOARD"
  for s in threads threads-stop; do
    [ "$(count_moves "$out.$s.wine.out")" -eq 3 ] \
      || fail "$engine session $s: the .exe wrote $(count_moves "$out.$s.wine.out") move lines, expected 3"
  done
  # The 4-thread think must keep clearly more threads busy than the 1-thread
  # one: a ratio rather than a level, since a loaded machine slows both alike.
  for s in native wine; do
    one="$(busy_threads "$out.threads-stop.$s.out.cpu" 1)"
    four="$(busy_threads "$out.threads-stop.$s.out.cpu" 2)"
    echo "   threads-stop ($s): ${one:-?} threads busy on thread_num 1, ${four:-?} on thread_num 4"
  done  # leaves the .exe's figures in one and four
  awk -v a="${one:-0}" -v b="${four:-0}" 'BEGIN { exit !(a > 0 && b >= 2 * a) }' \
    || fail "$engine session threads-stop: the .exe kept ${four:-?} threads busy on thread_num 4, ${one:-?} on thread_num 1"
  # 2 s of turn time: the answer may take the budget plus Wine's start-up.
  timed_s="$(sed 's/ s$//' "$out.timed.wine.out.time")"
  awk -v t="$timed_s" -v lim="$(awk -v k="$SORVEX_TIMEOUT_SCALE" 'BEGIN { print 2 + 1 * k }')" \
      'BEGIN { exit !(t <= lim) }' \
    || fail "$engine session timed: a 2000 ms turn took $timed_s s under Wine"
  note "$engine: protocol session replies of the .exe:"
  replies "$out.protocol.wine.out" | sed 's/^/      /'

  # The suite's protocol tests expect the staged search's replies; the other
  # engines are checked by the sessions above, against their native builds,
  # and pbrain-sorvex-next.exe by the suite's tests of that program, run with
  # pbrain-sorvex's.
  if [ "$engine" != pbrain-sorvex ]; then
    note "$engine: sessions only (the suite's protocol tests are pbrain-sorvex's)"
    return
  fi
  if [ -z "$PATTERN" ]; then
    fail "no protocol or self-play tests found (no test uses the engine-process harness yet)"
    return
  fi
  log="$NATIVE_BUILD/wine-ctest.$engine"
  note "$engine: ctest against the .exe (SORVEX_TIMEOUT_SCALE=$SORVEX_TIMEOUT_SCALE)"
  SORVEX_ENGINE_CMD="$WINE $exe" SORVEX_NEXT_ENGINE_CMD="$WINE $WIN_BUILD/pbrain-sorvex-next.exe" \
    ctest --test-dir "$NATIVE_BUILD" -R "$PATTERN" --output-on-failure -j 1 \
      --timeout "$(scaled 600)" 2>&1 | tee "$log.log"
  if [ "${PIPESTATUS[0]}" -ne 0 ]; then
    # Run the failed tests once more through a wrapper that keeps Wine's own
    # error output (the harness discards the engine's stderr), to tell a
    # fault of the engine from a hiccup of Wine.
    wrap="$NATIVE_BUILD/wine-engine.$engine.sh"
    printf '#!/bin/sh\nWINEDEBUG=err+all exec %s %s 2>>%s\n' "$WINE" "$exe" "$log.stderr.log" >"$wrap"
    chmod +x "$wrap"
    : >"$log.stderr.log"
    note "$engine: re-running the failed tests with Wine's error output kept"
    SORVEX_ENGINE_CMD="$wrap" SORVEX_NEXT_ENGINE_CMD="$WINE $WIN_BUILD/pbrain-sorvex-next.exe" \
      ctest --test-dir "$NATIVE_BUILD" --rerun-failed --output-on-failure -j 1 \
        --timeout "$(scaled 600)" 2>&1 | tee "$log.rerun.log"
    if [ "${PIPESTATUS[0]}" -ne 0 ]; then
      fail "$engine: ctest under Wine (logs: $log.log, $log.rerun.log, $log.stderr.log)"
      grep -v 'wine32\|multiarch\|i386\|dpkg --add\|fixme:' "$log.stderr.log" | sort | uniq -c | sort -rn | head -20
    else
      echo "WARNING: $engine: tests failed once under Wine and passed when re-run (flaky):" >&2
      grep -E '^[[:space:]]+[0-9]+ - ' "$log.log" >&2 || true
    fi
  fi
}

for engine in "${ENGINES[@]}"; do test_engine "$engine"; done

# ---------------------------------------------------------------- summary
echo "== windows-test finished in $(( $(date +%s) - START_TIME )) s"
if [ "${#failures[@]}" -gt 0 ]; then
  echo "== ${#failures[@]} failure(s):"
  printf '   %s\n' "${failures[@]}"
  exit 1
fi
echo "== all Windows checks passed"
