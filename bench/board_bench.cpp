// Cost of a make/unmake pair on middle-game positions of a 15x15 board,
// under each rule, for the full and the light pair.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "board/pattern_board.h"

namespace {

// A middle game of 26 moves, offsets from the centre, Black first.
constexpr int GAME[][2] = {{0, 0},  {1, 0},  {1, 1},   {0, 1},  {-1, 1},  {2, -1}, {-1, -1}, {-1, 0}, {0, -1},
                           {1, -2}, {-2, 0}, {-2, 2},  {2, 1},  {0, 2},   {1, 2},  {1, -1},  {3, 0},  {-1, 3},
                           {0, -2}, {2, 3},  {-2, -2}, {-3, -3}, {3, -2}, {-1, 2}, {-3, 1},  {2, 0}};

std::vector<Point> Candidates;

void SetUpPosition(int rule) {
  BoardSize = 15;
  Rule = rule;
  halfWindow = rule == RULE_FREESTYLE ? 4 : 5;
  buildStaticTables();
  resetBoard();
  int side = BLACK;
  for (const auto& m : GAME) {
    makeMove(7 + m[0], 7 + m[1], side);
    side = Opponent(side);
  }
  // Empty points within two cells of a stone: where a search plays.
  Candidates.clear();
  for (int x = 0; x < 15; ++x)
    for (int y = 0; y < 15; ++y) {
      if (Board.cells[x][y] != EMPTY) continue;
      bool near = false;
      for (const auto& m : GAME)
        if (std::abs(7 + m[0] - x) <= 2 && std::abs(7 + m[1] - y) <= 2) near = true;
      if (near) Candidates.push_back({x, y});
    }
}

void MakeUnmake(benchmark::State& state) {
  SetUpPosition(static_cast<int>(state.range(0)));
  size_t i = 0;
  int side = BLACK;
  for (auto _ : state) {
    const Point p = Candidates[i];
    makeMove(p.x, p.y, side);
    unmakeMove(p.x, p.y, side);
    if (++i == Candidates.size()) {
      i = 0;
      side = Opponent(side);
    }
  }
  benchmark::DoNotOptimize(Board.PointValueTotal[0]);
}

void MakeUnmakeLight(benchmark::State& state) {
  SetUpPosition(static_cast<int>(state.range(0)));
  size_t i = 0;
  int side = BLACK;
  for (auto _ : state) {
    const Point p = Candidates[i];
    makeMoveLight(p.x, p.y, side);
    unmakeMoveLight(p.x, p.y, side);
    if (++i == Candidates.size()) {
      i = 0;
      side = Opponent(side);
    }
  }
  benchmark::DoNotOptimize(Board.PointValueTotal[0]);
}

// Two plies deep, as the search does: the second move sees the first.
void MakeUnmakeTwoPlies(benchmark::State& state) {
  SetUpPosition(static_cast<int>(state.range(0)));
  size_t i = 0, j = 1;
  for (auto _ : state) {
    const Point a = Candidates[i], b = Candidates[j];
    makeMove(a.x, a.y, BLACK);
    makeMove(b.x, b.y, WHITE);
    unmakeMove(b.x, b.y, WHITE);
    unmakeMove(a.x, a.y, BLACK);
    if (++j == Candidates.size()) j = 0;
    if (j == i) {
      i = (i + 1) % Candidates.size();
      j = (i + 1) % Candidates.size();
    }
  }
  benchmark::DoNotOptimize(Board.PointValueTotal[0]);
}

}  // namespace

BENCHMARK(MakeUnmake)->Arg(RULE_FREESTYLE)->Arg(RULE_STANDARD)->Arg(RULE_RENJU);
BENCHMARK(MakeUnmakeLight)->Arg(RULE_FREESTYLE)->Arg(RULE_RENJU);
BENCHMARK(MakeUnmakeTwoPlies)->Arg(RULE_FREESTYLE)->Arg(RULE_RENJU);

BENCHMARK_MAIN();
