// Cost of the static evaluation and of the forbidden-point test (every empty
// point) on middle-game positions of a 15x15 board, freestyle and Renju.
// Positions: four opening lines of the Renju list, continued to 30 stones by a
// fixed greedy rule (the empty point of highest combined point value, Black
// avoiding forbidden points under Renju), so every run sees the same boards.
#include <benchmark/benchmark.h>


#include "board/pattern_board.h"
#include "eval/evaluate.h"
#include "rules/forbidden.h"
#include "search/control.h"

namespace {

constexpr int STONES = 30;
constexpr int RICH_INDEX = 4;  // position index of RICH
int LastStones = 0;

// Lines 1, 101, 401 and 901 of tests/data/openings/renju-15x15.txt
// (offsets from the centre, Black first).
constexpr int OPENINGS[4][5][2] = {
    {{3, 1}, {3, 0}, {4, 0}, {3, -1}, {5, -2}},
    {{-3, 7}, {-5, 7}, {-4, 7}, {-1, 7}, {0, 4}},
    {{2, -6}, {1, -6}, {2, -5}, {-1, -7}, {-1, -6}},
    {{-4, -3}, {-2, -2}, {-2, -1}, {-3, -3}, {-3, -4}},
};

// A fixed position rich in Black threats for the forbidden-point test: a
// double three, a double four in one line, an overline point, fours and
// threes, with White stones alternating (Black, White, Black, ...).
constexpr int RICH[][2] = {
    {7, 5},  {0, 0},  {7, 6},  {0, 4},  {5, 7},  {0, 8},  {6, 7},  {0, 12}, {12, 1}, {2, 1},  {12, 2},
    {2, 5},  {12, 3}, {2, 9},  {12, 7}, {2, 13}, {12, 8}, {14, 0}, {12, 9}, {14, 14}, {9, 9}, {4, 11},
    {9, 10}, {10, 12}, {9, 11}, {5, 2}, {10, 10}, {6, 1}, {3, 3},  {11, 4}, {4, 4},  {13, 13}, {5, 5},
};

// Builds the position of opening index under rule; returns the side to move.
int SetUpPosition(int rule, int index) {
  BoardSize = 15;
  Rule = rule;
  halfWindow = rule == RULE_FREESTYLE ? 4 : 5;
  buildStaticTables();
  resetBoard();
  ClearEvalState();
  Search.RootDepth = 0;
  int side = BLACK;
  int stones = 0;
  if (index == RICH_INDEX) {
    for (const auto& p : RICH) {
      makeMove(p[0], p[1], side);
      side = Opponent(side);
      ++stones;
    }
    LastStones = stones;
    return side;
  }
  for (const auto& p : OPENINGS[index]) {
    makeMove(7 + p[0], 7 + p[1], side);
    side = Opponent(side);
    ++stones;
  }
  while (stones < STONES && Board.FivePoints[side - 1].rows == 0) {
    int best = -1, bx = -1, by = -1;
    for (int x = 0; x < 15; ++x)
      for (int y = 0; y < 15; ++y) {
        if (Board.cells[x][y] != EMPTY) continue;
        const int v = Board.pointInfo[x][y].PointValue[0] + Board.pointInfo[x][y].PointValue[1];
        if (v <= best) continue;
        if (rule == RULE_RENJU && side == BLACK && IsForbidden(x, y)) continue;
        best = v;
        bx = x;
        by = y;
      }
    if (bx < 0) break;
    makeMove(bx, by, side);
    side = Opponent(side);
    ++stones;
  }
  LastStones = stones;
  return side;
}

void BM_Evaluate(benchmark::State& state) {
  const int rule = static_cast<int>(state.range(0));
  const int side = SetUpPosition(rule, static_cast<int>(state.range(1)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Evaluate(0, side));
    benchmark::DoNotOptimize(Evaluate(0, Opponent(side)));
  }
  state.counters["stones"] = LastStones;
  state.SetItemsProcessed(state.iterations() * 2);
}

void BM_IsForbiddenAllEmpty(benchmark::State& state) {
  SetUpPosition(RULE_RENJU, static_cast<int>(state.range(0)));
  int forbidden = 0;
  for (auto _ : state) {
    forbidden = 0;
    for (int x = 0; x < 15; ++x)
      for (int y = 0; y < 15; ++y)
        if (Board.cells[x][y] == EMPTY) forbidden += IsForbidden(x, y);
    benchmark::DoNotOptimize(forbidden);
  }
  state.counters["forbidden"] = forbidden;
  state.counters["stones"] = LastStones;
  state.SetItemsProcessed(state.iterations() * (225 - LastStones));
}

}  // namespace

// Arguments: rule (0 freestyle, 2 Renju), opening index 0..3, or RICH_INDEX.
BENCHMARK(BM_Evaluate)->ArgsProduct({{RULE_FREESTYLE, RULE_RENJU}, {0, 1, 2, 3, RICH_INDEX}});
BENCHMARK(BM_IsForbiddenAllEmpty)->DenseRange(0, RICH_INDEX);

BENCHMARK_MAIN();
