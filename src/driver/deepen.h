// Iterative deepening of the main search under time, node, depth and stop limits.
#pragma once

void DeepenSearch(int side, int value);

// The win the root reports without a move: its first five point, else its
// first open-four point (marked points left out), becomes BestMove.
void PickRootWin(int side);
