// Constants and small types shared by every part of the engine: sides, cells,
// shape codes, rules, the value scale of the searches and move-list records.
#pragma once
#include <cstdint>

constexpr int MAX_SIZE = 20;     // capacity of every per-point array, per edge
constexpr int MAX_POINTS = MAX_SIZE * MAX_SIZE;
constexpr int MAX_PLY = 400;     // per-ply buffers of both searches

// Cell values. OFF_BOARD is the marker just outside a line in a line word.
enum : int { EMPTY = 0, BLACK = 1, WHITE = 2, BLOCKED = 3 };
constexpr int OFF_BOARD = 3;

inline int Opponent(int side) { return side ^ 3; }

// What a stone placed on an empty point would make of one line for one side.
enum : int {
  SHAPE_NONE = 0,
  SHAPE_ONE = 1,
  SHAPE_CLOSED_TWO = 2,
  SHAPE_WIDE_TWO = 3,
  SHAPE_SPLIT_TWO = 4,
  SHAPE_OPEN_TWO = 5,
  SHAPE_CLOSED_THREE = 6,
  SHAPE_SPLIT_THREE = 7,
  SHAPE_OPEN_THREE = 8,
  SHAPE_FOUR = 9,
  SHAPE_FOUR_OPEN_RUN = 10,
  SHAPE_OPEN_FOUR = 11,
  SHAPE_FIVE = 12,
  SHAPE_OVERLINE = 13,
};

// Rules as the engine uses them.
enum : int { RULE_FREESTYLE = 0, RULE_STANDARD = 1, RULE_RENJU = 2 };

// Value scale of the evaluation and both searches (view of the side to move).
constexpr int WIN_SCORE = 10000000;
constexpr int MATE_BOUND = 9999200;
// A win or a loss found by a search, as opposed to an evaluation.
constexpr bool IsDecisive(int v) { return v >= MATE_BOUND || v <= -MATE_BOUND; }
constexpr int NO_ENTRY = 20000000;
constexpr int NO_VALUE = -1000000000;
constexpr int PRUNED_SCORE = 1000000000;
constexpr int PLY_BUDGET = 400;
constexpr int NEAR_WIN_SCORE = 9999994;

struct MoveEntry {
  int32_t score;
  int16_t x;
  int16_t y;
};

struct Point {
  int32_t x;
  int32_t y;
};
constexpr Point NO_POINT{-1, -1};
