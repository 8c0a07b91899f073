// The main alpha-beta search: node entry, per-ply buffers, staged move
// generation, the move loop with extensions and pruning.
#pragma once
#include <cstdint>

#include "types.h"

// Row p: entry 0's score is the length L, entries 1..L the variation.
inline MoveEntry PvTable[MAX_PLY][MAX_PLY];
inline uint64_t VisitStamp[MAX_PLY][MAX_SIZE][MAX_SIZE];
inline uint64_t SlotCounter[MAX_PLY];
inline int32_t OnlyMoveFlag = 0;

constexpr int ROOT_WINDOW = 100000000;

int SearchNode(int depth, int alpha, int beta, int side, int credit);
// Zeroes the stamps and slot counters (at every board rebuild).
void ClearSearchState();
