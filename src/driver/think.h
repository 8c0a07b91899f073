// The think driver: decides and plays one move per request.
#pragma once
#include <cstdint>

#include "types.h"

inline Point BestMove{-1, -1};
inline int32_t LastResult = 0;
inline bool FirstBuildPending = true;
// Principal variation of the last accepted iteration (row 0 of the PvTable).
inline MoveEntry RootLine[MAX_PLY];

void Think();
// Zeroes the counters a think reports (nodes, interior nodes, moves searched,
// lowest remaining depth).
void ResetThinkStatistics();
// Search-path preparation: starts the clock, rebuilds the board when the rule
// changed (with the rule line), sizes the tables or empties them after a
// board reset (SetUpTables), and picks the one-ply fallback; returns the
// fallback's result.
int PrepareSearch(int side);
int PickFallbackMove(int side);
bool PlayWinningThreat(int side);
int BlockForcedFive(int side);
