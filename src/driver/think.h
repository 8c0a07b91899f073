// The think driver: decides and plays one move per request.
#pragma once
#include <cstdint>

#include "search/search.h"
#include "types.h"

inline int32_t LastResult = 0;
inline bool FirstBuildPending = true;
// Principal variation of the last accepted iteration (row 0 of the PvTable).
inline MoveEntry RootLine[MAX_PLY];

void Think();
// Hands the searches their limits from the settings (node limit, caution
// factor, detail, stop request, stones on the board).
void HandSearchLimits();
// Zeroes the counters a think reports (nodes, interior nodes, moves searched,
// lowest remaining depth).
void ResetThinkStatistics();
// Search-path preparation: starts the clock, rebuilds the board when the rule
// changed (with the rule line), sizes the tables or empties them after a
// board reset (SetUpTables), and picks the one-ply fallback; returns the
// fallback's result.
int PrepareSearch(int side);
// Runs the deepening of the search INFO search_mode selects: 0 the staged
// search, 1 the staged search under the time manager, 2 the
// principal-variation search.
void DeepenSelectedSearch(int side, int value);
int PickFallbackMove(int side);
bool PlayWinningThreat(int side);
int BlockForcedFive(int side);
