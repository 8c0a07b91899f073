// Move generation and ordering of the principal-variation search: the forced
// block, the defence against an open three, or every point near the stones;
// each scored by what it makes and what it blocks, with the table move, the
// killers and the history on top.
#pragma once

#include "types.h"

// What a node's list is made of.
enum PvsListKind : int {
  PVS_LIST_FORCED,   // the opponent has a five point: the block alone
  PVS_LIST_DEFENCE,  // the opponent has an open three: defences and own fours
  PVS_LIST_ALL,      // every point worth a stone
};

// Scores at or above this mark a move that makes or blocks a three or more.
constexpr int PVS_THREAT_WEIGHT = 158;

struct PvsMoveList {
  MoveEntry* moves;  // sorted, the best first; score = -(ordering key)
  int count;
  PvsListKind kind;
};

// When `attacker` has an open three (a point where it would make an open four,
// under Renju one that Black may play): the index of that point in
// ListOpenFourPoints' order. Otherwise -1. `scratch` holds MAX_POINTS entries.
int PvsOpenThreeAnchor(int attacker, MoveEntry* scratch);

// Fills `out` with the moves of the current position for `side` at `ply`
// (the root leaves out blocked points and looks a little further). `anchor`
// is PvsOpenThreeAnchor of the opponent (ignored when the opponent has a five
// point). Black's forbidden points under Renju are never listed.
PvsMoveList GeneratePvsMoves(MoveEntry* out, int side, int ply, Point tableMove, int anchor);

// True when the move at (x, y) neither makes nor blocks a three or better.
bool PvsQuietMove(int x, int y, int side);
