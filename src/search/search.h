// The main alpha-beta search: node entry, per-ply buffers, staged move
// generation, the move loop with extensions and pruning.
#pragma once
#include <cstdint>

#include "types.h"

// Per search thread. Row p: entry 0's score is the length L, entries 1..L
// the variation.
inline thread_local MoveEntry PvTable[MAX_PLY][MAX_PLY];
inline thread_local uint64_t VisitStamp[MAX_PLY][MAX_SIZE][MAX_SIZE];
inline thread_local uint64_t SlotCounter[MAX_PLY];
inline thread_local int32_t OnlyMoveFlag = 0;
// 0 on the driving thread; on a helper, the seed of the small changes to
// its move order that send it down other lines first.
inline thread_local int32_t OrderSeed = 0;
// The root's choice, left by the root node of each iteration.
inline thread_local Point BestMove{-1, -1};

constexpr int ROOT_WINDOW = 100000000;
// Deepest iteration the per-ply buffers of the searches leave room for.
constexpr int MAX_ITERATION_DEPTH = MAX_PLY - 4;

int SearchNode(int depth, int alpha, int beta, int side, int credit);
// Zeroes the stamps and slot counters (at every board rebuild).
void ClearSearchState();
