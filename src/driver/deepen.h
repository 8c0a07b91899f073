// Iterative deepening of the main search under time, node, depth and stop limits.
#pragma once

void DeepenSearch(int side, int value);
