// Cuts by the static evaluation at shallow null-window nodes, which the
// timed search makes and the staged search does not: a node whose evaluation
// stands a margin above beta fails high on it. The margin follows the
// evaluation's trend: smaller where the side's evaluation rose since the node
// two plies up (the same side to move), larger where it did not. (The same
// cut below alpha measured no better against the staged search and worse
// against another engine, so a node below alpha is always searched.)
#pragma once

// Below this table depth a node may be cut.
constexpr int STATIC_CUT_DEPTH = 5;
// Below this table depth a null-window node keeps its evaluation for the
// nodes two plies down.
constexpr int STATIC_CUT_KEEP_DEPTH = 7;
// Margin per ply of table depth: with no kept evaluation two plies up, where
// the evaluation rose above that one, and where it did not.
constexpr int STATIC_CUT_MARGIN = 60;
constexpr int STATIC_CUT_MARGIN_RISING = 40;
constexpr int STATIC_CUT_MARGIN_FALLING = 80;

// The value a node of the given depths and window returns at once, or
// NO_VALUE to search it. The node is not the root, has no five to block and
// is no leaf; the threat search has found no win for the side to move. The
// node's slot in the thread's kept evaluations must have been cleared on
// entry (the node search does that).
int StaticCut(int depth, int tableDepth, int alpha, int beta, int side);
