// Iterative deepening of the principal-variation search, with aspiration
// windows and the time manager.
#pragma once

// side: the side to move; value: the one-ply fallback's result (0 or 1).
// Leaves BestMove, LastResult, Search.RootDepth, RootLine and SearchStart
// (then the elapsed time) as the other deepening does, for the report and
// the move.
void DeepenSearchPvs(int side, int value);
