// Probe and store of the principal-variation search in the shared
// transposition table. A decisive value carries its distance from the node
// (WIN_SCORE + PLY_BUDGET - ply at a node that wins on the spot), and is kept
// in the table as its distance from the storing node, so that it reads back
// right at any ply.
#include "search/pvs_table.h"

#include "board/pattern_board.h"
#include "search/trans_table.h"

namespace {

inline int Height(int ply) { return PLY_BUDGET - ply; }

inline int FromTable(int stored, int ply) {
  if (stored >= MATE_BOUND) return stored + Height(ply);
  if (stored <= -MATE_BOUND) return stored - Height(ply);
  return stored;
}

}  // namespace

PvsTableHit PvsProbe(int ply, int side) {
  PvsTableHit hit{false, 0, false, false, 0, 0, NO_POINT};
  const uint64_t key = Board.positionHash;
  const TransBucket* found = TransBucketOf(key, side);
  if (found == nullptr) return hit;
  const TransBucket& bucket = *found;
  for (const TransSlot& slot : bucket.entry) {
    const TransWords w = ReadTransWords(slot);
    if (w.key() != key || !w.current()) continue;
    const TransEntry e = UnpackTransEntry(w);
    if (e.bound == BOUND_NONE) continue;
    hit.found = true;
    hit.depth = e.depth;
    if (e.moves[0][0] >= 0) hit.move = {e.moves[0][0], e.moves[0][1]};
    hit.hasLower = (e.bound & BOUND_LOWER) != 0;
    hit.hasUpper = (e.bound & BOUND_UPPER) != 0;
    hit.lower = FromTable(e.lower, ply);
    hit.upper = FromTable(e.upper, ply);
    return hit;
  }
  return hit;
}

void PvsStore(int ply, int depth, int value, int bound, int side, Point best) {
  // TransStore keeps a decisive value relative to the depth it is given;
  // shifted by (depth - height) it lands relative to this node's height.
  const int d = depth < 0 ? 0 : depth;
  const int shift = d - Height(ply);
  if (value >= MATE_BOUND) value += shift;
  else if (value <= -MATE_BOUND) value -= shift;
  TransStore(d, value, bound, side, best, NO_POINT, NO_POINT);
}
