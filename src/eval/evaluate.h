// Static evaluation of a quiet position for the side to move.
#pragma once
#include <cstdint>

#include "eval/thread_state.h"
#include "types.h"


// depth selects the scratch list (PlySlot RootDepth - depth).
int Evaluate(int depth, int side);
// Clears EvalCounter and EvalStamp (at every board rebuild).
void ClearEvalState();
