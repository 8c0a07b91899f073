// The principal-variation search's view of the shared transposition table:
// the same buckets and entries as the other search, with win and loss values
// kept relative to the storing node's distance from the root.
#pragma once

#include "types.h"

// An entry's bounds as seen from the asking node. Exact when both bounds are
// there and equal.
struct PvsTableHit {
  bool found;
  int depth;
  bool hasLower, hasUpper;
  int lower, upper;
  Point move;
};

// Looks the current position up for the side to move at `ply`.
PvsTableHit PvsProbe(int ply, int side);
// Stores the result of the current position found at `ply` with `depth` left.
void PvsStore(int ply, int depth, int value, int bound, int side, Point best);
