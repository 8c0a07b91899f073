// The main alpha-beta search: node entry, per-ply buffers, staged move
// generation, the move loop with extensions and pruning.
#pragma once
#include <cstdint>

#include "search/thread_state.h"
#include "types.h"

// The root's choice, left by the root node of each iteration.
inline thread_local Point BestMove{-1, -1};

constexpr int ROOT_WINDOW = 100000000;
// Deepest iteration the per-ply buffers of the searches leave room for.
constexpr int MAX_ITERATION_DEPTH = MAX_PLY - 4;

int SearchNode(int depth, int alpha, int beta, int side, int credit);
// The same search with the timed search's cuts by the static evaluation at
// shallow null-window nodes.
int SearchNodeWithCuts(int depth, int alpha, int beta, int side, int credit);
// One of the two, by `cuts`.
inline int SearchNodeCutsIf(bool cuts, int depth, int alpha, int beta, int side, int credit) {
  return cuts ? SearchNodeWithCuts(depth, alpha, beta, side, credit) : SearchNode(depth, alpha, beta, side, credit);
}
// Row p of the PvTable becomes the move (x, y) followed by row p + 1.
void ExtendVariation(int p, int x, int y);
// Zeroes the stamps and slot counters (at every board rebuild).
void ClearSearchState();
