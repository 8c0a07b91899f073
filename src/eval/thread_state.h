// What one search thread owns in the evaluation layer: the evaluation's
// stamps and the per-ply move lists. One object per thread, for the reason
// given with the search's own per-thread state.
#pragma once
#include <cstdint>

#include "types.h"

// Room for two appended lists of a side's points (a point can be in both).
constexpr int PLY_LIST_SIZE = 2 * MAX_POINTS;

// All members start at zero.
struct EvalThreadState {
  uint64_t EvalCounter;
  uint64_t EvalStamp[MAX_SIZE][MAX_SIZE];
  // One buffer per PlySlot, shared by the main and the threat search.
  MoveEntry PlyMoveList[MAX_PLY][PLY_LIST_SIZE];
};

inline thread_local EvalThreadState Eval;
