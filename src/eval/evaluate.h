// Static evaluation of a quiet position for the side to move.
#pragma once
#include <cstdint>

#include "types.h"

// Per search thread.
inline thread_local uint64_t EvalCounter = 0;
inline thread_local uint64_t EvalStamp[MAX_SIZE][MAX_SIZE];

// depth selects the scratch list (PlySlot RootDepth - depth).
int Evaluate(int depth, int side);
// Clears EvalCounter and EvalStamp (at every board rebuild).
void ClearEvalState();
