// The principal-variation search: a negamax alpha-beta search over the
// pattern board with the shared tables, the threat search at every node,
// late-move reductions, move-count and futility pruning, killer and history
// ordering, and win and loss values that carry their distance.
#pragma once

#include "types.h"

// The value of a win for the side to move on the spot at `ply`; a win found
// k plies further is worth k less.
inline int PvsWinAt(int ply) { return WIN_SCORE + PLY_BUDGET - ply; }

// Clears the killers and the history (at the start of every think).
void PvsNewSearch();

// Result of one iteration at the root.
struct PvsRootResult {
  int value;
  bool complete;   // false when the search was stopped before the end
  bool hasMove;    // a root move was searched within the window and chosen
  int rootMoves;   // moves the root could play
};

// Searches the root with the window (alpha, beta) to `depth`, the side to
// move `side`. Sets Search.RootDepth, leaves the chosen move in BestMove and
// the principal variation in row 0 of the PvTable.
PvsRootResult PvsSearchRoot(int depth, int alpha, int beta, int side);
