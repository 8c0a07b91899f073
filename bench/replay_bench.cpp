// Cost of make and unmake on the move sequences real searches make: at start
// the bench positions are searched on a small budget while every make and
// unmake call is recorded, then the recorded calls are replayed and timed
// with no search around them. `replay_bench --write FILE` also writes the
// first calls of a few of the searches, the board tests' recorded sequences.
// The calls are caught by linking with --wrap (see CMakeLists.txt).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "board/pattern_board.h"
#include "driver/deepen.h"
#include "driver/think.h"
#include "positions.h"
#include "search/control.h"
#include "shell/game_record.h"
#include "shell/settings.h"

// The linker's names for the board's own functions (their mangled names
// with __real_ in front) and for the wrappers that take their calls.
#define REAL_MAKE __real__Z8makeMoveiii
#define REAL_UNMAKE __real__Z10unmakeMoveiii
#define REAL_MAKE_LIGHT __real__Z13makeMoveLightiii
#define REAL_UNMAKE_LIGHT __real__Z15unmakeMoveLightiii
extern "C" {
void REAL_MAKE(int x, int y, int side);
void REAL_UNMAKE(int x, int y, int side);
void REAL_MAKE_LIGHT(int x, int y, int side);
void REAL_UNMAKE_LIGHT(int x, int y, int side);
void __wrap__Z8makeMoveiii(int x, int y, int side);
void __wrap__Z10unmakeMoveiii(int x, int y, int side);
void __wrap__Z13makeMoveLightiii(int x, int y, int side);
void __wrap__Z15unmakeMoveLightiii(int x, int y, int side);
}

namespace {

enum Op : uint16_t { MAKE = 0, UNMAKE = 1, MAKE_LIGHT = 2, UNMAKE_LIGHT = 3 };

// One call: bits 0-8 the point x * MAX_SIZE + y, bit 9 side - 1, bits 10-11 the Op.
inline uint16_t Encode(Op op, int x, int y, int side) {
  return static_cast<uint16_t>((x * MAX_SIZE + y) | ((side - 1) << 9) | (op << 10));
}

struct Recording {
  int size;
  int rule;  // the board's rule
  int window;
  size_t setupCalls;  // makes that set up the position before the search
  std::vector<uint16_t> calls;
  size_t pairs;
};

std::vector<Recording> Recordings;
Recording* Current = nullptr;

inline void Record(Op op, int x, int y, int side) {
  if (Current != nullptr) Current->calls.push_back(Encode(op, x, y, side));
}

}  // namespace

void __wrap__Z8makeMoveiii(int x, int y, int side) {
  Record(MAKE, x, y, side);
  REAL_MAKE(x, y, side);
}
void __wrap__Z10unmakeMoveiii(int x, int y, int side) {
  Record(UNMAKE, x, y, side);
  REAL_UNMAKE(x, y, side);
}
void __wrap__Z13makeMoveLightiii(int x, int y, int side) {
  Record(MAKE_LIGHT, x, y, side);
  REAL_MAKE_LIGHT(x, y, side);
}
void __wrap__Z15unmakeMoveLightiii(int x, int y, int side) {
  Record(UNMAKE_LIGHT, x, y, side);
  REAL_UNMAKE_LIGHT(x, y, side);
}

namespace {

// Searches every bench position to maxNode (units of 1024 nodes), recording.
bool RecordSearches(int maxNode) {
  Settings.max_node.store(maxNode);
  Settings.timeout_turn.store(1000000000);
  Settings.time_left.store(1000000000);
  Settings.show_detail.store(0);
  ClearBlockTable();
  for (const BenchPosition& pos : POSITIONS) {
    BoardWidth = BoardHeight = BoardSize = pos.size;
    Settings.rule.store(pos.rule);
    if (!LoadMoves(pos.moves, pos.size)) return false;
    BuiltRule = -1;
    FirstBuildPending = false;
    Recordings.push_back({});
    Current = &Recordings.back();
    RebuildPatternBoard();
    Current->size = BoardSize;
    Current->rule = Rule;
    Current->window = halfWindow;
    Current->setupCalls = Current->calls.size();
    const int side = (GameRecord.count % 2) + 1;
    ResetThinkStatistics();
    TimeBudget = 1000000000;
    const int fallback = PrepareSearch(side);
    DeepenSearch(side, fallback);
    Current = nullptr;
  }
  for (Recording& r : Recordings) {
    r.pairs = 0;
    for (size_t i = r.setupCalls; i < r.calls.size(); ++i) r.pairs += (r.calls[i] >> 10) % 2 == 0;
  }
  return true;
}

inline void Replay(const uint16_t* call, const uint16_t* end) {
  for (; call != end; ++call) {
    const int point = *call & 511, x = point / MAX_SIZE, y = point % MAX_SIZE;
    const int side = ((*call >> 9) & 1) + 1;
    switch (*call >> 10) {
      case MAKE: REAL_MAKE(x, y, side); break;
      case UNMAKE: REAL_UNMAKE(x, y, side); break;
      case MAKE_LIGHT: REAL_MAKE_LIGHT(x, y, side); break;
      default: REAL_UNMAKE_LIGHT(x, y, side); break;
    }
  }
}

// The searches' calls of the positions of one rule and size, timed per
// make+unmake pair. The tables are built once, as in a game.
void ReplaySearches(benchmark::State& state) {
  const int rule = static_cast<int>(state.range(0)), size = static_cast<int>(state.range(1));
  std::vector<const Recording*> chosen;
  for (const Recording& r : Recordings)
    if (r.rule == rule && r.size == size) chosen.push_back(&r);
  if (chosen.empty()) {
    state.SkipWithError("no recording");
    return;
  }
  BoardSize = size;
  Rule = rule;
  halfWindow = chosen[0]->window;
  buildStaticTables();
  size_t pairs = 0;
  for (auto _ : state) {
    for (const Recording* r : chosen) {
      state.PauseTiming();
      resetBoard();
      Replay(r->calls.data(), r->calls.data() + r->setupCalls);
      state.ResumeTiming();
      Replay(r->calls.data() + r->setupCalls, r->calls.data() + r->calls.size());
      pairs += r->pairs;
    }
  }
  benchmark::DoNotOptimize(Board.PointValueTotal[0]);
  state.counters["pair"] =
      benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Writes the first `limit` calls after the set-up of the chosen recordings:
// per recording its size, rule, window, set-up count and call count (each a
// uint16), then the calls.
bool WriteSequences(const char* path, size_t limit) {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  const char* const chosen[] = {"freestyle middle", "freestyle 20x20", "standard late", "renju tactical",
                                "renju white attack"};
  for (size_t i = 0; i < Recordings.size(); ++i) {
    bool take = false;
    for (const char* name : chosen) take |= std::strcmp(POSITIONS[i].name, name) == 0;
    if (!take) continue;
    const Recording& r = Recordings[i];
    const size_t count = std::min(r.calls.size(), r.setupCalls + limit);
    const uint16_t head[5] = {static_cast<uint16_t>(r.size), static_cast<uint16_t>(r.rule),
                              static_cast<uint16_t>(r.window), static_cast<uint16_t>(r.setupCalls),
                              static_cast<uint16_t>(count)};
    std::fwrite(head, sizeof head, 1, f);
    std::fwrite(r.calls.data(), sizeof(uint16_t), count, f);
  }
  return std::fclose(f) == 0;
}

}  // namespace

BENCHMARK(ReplaySearches)
    ->Args({RULE_FREESTYLE, 15})
    ->Args({RULE_FREESTYLE, 20})
    ->Args({RULE_STANDARD, 15})
    ->Args({RULE_RENJU, 15})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  const char* writePath = nullptr;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--write") == 0) {
      writePath = argv[i + 1];
      for (int j = i; j + 2 < argc + 1; ++j) argv[j] = argv[j + 2];
      argc -= 2;
      break;
    }
  if (!RecordSearches(20)) return 1;
  if (writePath != nullptr && !WriteSequences(writePath, 12000)) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
