// Internal interface of the main search: the state of one node, the staged
// move generation that fills its list phase by phase, and the neighbourhood
// tests it is built from.
#pragma once
#include <cstdint>

#include "types.h"

// Generation phases beyond 0..7: the exclusive lists, after which a node ends.
constexpr int PHASE_FORCED_BLOCK = -1;
constexpr int PHASE_FORCED_LIST = 12;
constexpr int PHASE_DEFENCE_LIST = 13;
constexpr int PHASE_LAST = 7;

// Everything a SearchNode call keeps while it generates and searches moves.
struct NodeState {
  int depth, alpha, beta, side, credit;
  int slot;        // PlySlot: RootDepth - depth
  int tableDepth;  // depth + credit / 2
  bool nullWindow;
  bool root;
  int phase;       // GenPhase of the list being searched (or to generate)
  int taken;       // points stamped at this node in all phases
  bool restrictHot;  // set by phase 1 under freestyle: phase 3 keeps only strong points
  int count;       // length of the current list
  MoveEntry* list;
  int searched;    // moves searched so far (mi of the next move)
  Point bestPoint[3];
  int bestRank[3];
  int bestValue;
  int bound;
  int nonLosing;
  int eval;               // cached static evaluation, NO_VALUE until needed
  double cautionMultiplier;
  bool cautionReady;
  bool cuts;  // the node search with static cuts (its shallower searches too)
};

enum GenResult : int {
  GEN_LIST,    // node.list[0..count) is scored (and sorted) and ready
  GEN_END,     // no phase left: the node ends
  GEN_RETURN,  // the node returns *value at once (aborted or proven)
};

// Builds the next non-empty phase list starting from node.phase.
GenResult GenerateMoves(NodeState& node, int* value);

enum Neighbourhood : int { NEIGHBOUR_SQUARE, NEIGHBOUR_STAR };

// True when a stone lies in the neighbourhood of (x, y) on the board.
bool HasStoneNear(int x, int y, Neighbourhood shape);

// Writes the two points that defend against attacker's open-four point (x, y)
// behind out and returns 2, or returns 0 when both are already open-four
// points of the attacker.
int ListOpenFourDefences(MoveEntry* out, int attacker, int x, int y);

// Move-loop arithmetic (defined with the move loop).
// Extension of a move of weight v (>= 158) with t threat points near it and
// cnt lines of shape 3 or more, before the PV node's bonus; 0 below 158.
int BaseExtension(int v, int t, int cnt);
// Edge penalty by the move's strongest line shape and its extension.
int ShapePenalty(int strongest, int e);
// EDGE_WEIGHT of a point: 40 on the two outer lines, down to 15 inside.
int EdgeWeight(int x, int y);
// A penalty near the edge scaled by the mover's free space and the
// node's caution multiplier m.
int ScaleEdgePenalty(int b, int freeSpace, double m);
// The caution multiplier from the node's static evaluation and both sides'
// FreeSpaceTotal.
double CautionMultiplier(int eval, int freeSide, int freeOpp);
// Late-move pruning: does a shallow null-window node stop after move mi?
bool LateMoveStop(int tableDepth, int phase, int mi);
// The timed search's table: the same, and at table depths 5 to 8 the last
// phase (and an exclusive list) also stops once mi reaches 14, 16, 18 and 20.
bool TimedLateMoveStop(int tableDepth, int phase, int mi);
// The timed search's reduction, in plies, of a root move of the given
// extension after `searched` searched moves: ROOT_REDUCTION_PLIES for the
// general moves (the last phase, no extension) from the
// ROOT_REDUCTION_FROM-th searched move on, at table depths from
// ROOT_REDUCTION_DEPTH on, else none.
constexpr int ROOT_REDUCTION_FROM = 3;
constexpr int ROOT_REDUCTION_DEPTH = 4;
constexpr int ROOT_REDUCTION_PLIES = 2;
int TimedRootReduction(int tableDepth, int phase, int extension, int searched);
// Extension and edge penalty of the node's move at (x, y) of weight v.
void ExtensionAndPenalty(NodeState& node, int x, int y, int v, int* extension, int* penalty);
