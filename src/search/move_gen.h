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
