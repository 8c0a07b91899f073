// Iterative deepening of the staged search under time, node, depth and stop
// limits: as the staged search has always deepened, or under the time manager.
#pragma once

#include "driver/time_manager.h"

// Starts no iteration once a quarter of the budget is spent.
void DeepenSearch(int side, int value);
// The same node search; the time manager plans the move and decides whether
// another iteration starts. A stopped iteration counts only when its root
// chose a move within its window.
void DeepenSearchTimed(int side, int value);

// The node limit (max_node, units of 1024 nodes of every thread) starts no
// iteration once a quarter of it is spent.
bool NodeLimitBars();

// The tests before iteration d > 1 of a deepening under the time manager: a
// stop request, a full board, or (unless thinking until stopped) the time
// manager's refusal.
bool TimeBarsIteration(const TimePlan& plan, const IterationRecord& record, int d);

// The win the root reports without a move: its first five point, else its
// first open-four point (marked points left out), becomes BestMove.
void PickRootWin(int side);
