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
int PickFallbackMove(int side);
bool PlayWinningThreat(int side);
int BlockForcedFive(int side);
