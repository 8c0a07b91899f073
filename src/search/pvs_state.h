// What one search thread owns for the principal-variation search: its move
// lists, killer moves, history scores and the static evaluations along the
// line. One object per thread, reached through one thread-local address, as
// the other per-thread search state is.
#pragma once
#include <cstdint>

#include "types.h"

// Deepest ply the principal-variation search reaches below its root; nodes
// there are leaves.
constexpr int PVS_MAX_PLY = 120;

// All members start at zero.
struct PvsThreadState {
  MoveEntry MoveList[PVS_MAX_PLY + 1][MAX_POINTS];
  Point Killer[PVS_MAX_PLY + 2][2];
  // [side - 1][x][y]: how often the move caused a cut-off, weighted by depth.
  int32_t History[2][MAX_SIZE][MAX_SIZE];
  int32_t StaticEval[PVS_MAX_PLY + 2];
};

inline thread_local PvsThreadState Pvs;
