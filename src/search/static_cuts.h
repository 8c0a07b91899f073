// Cuts by the static evaluation at shallow null-window nodes, which the
// timed search makes and the staged search does not: a node whose evaluation
// stands a margin above beta fails high on it. (The same cut below alpha
// measured no better against the staged search and worse against another
// engine, so a node below alpha is always searched.)
#pragma once

// Below this table depth a node may be cut.
constexpr int STATIC_CUT_DEPTH = 5;
// Margin per ply of table depth.
constexpr int STATIC_CUT_MARGIN = 60;

// The value a node of the given depths and window returns at once, or
// NO_VALUE to search it. The node is not the root, has no five to block and
// is no leaf; the threat search has found no win for the side to move.
int StaticCut(int depth, int tableDepth, int alpha, int beta, int side);
