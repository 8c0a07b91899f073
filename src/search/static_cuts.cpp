// Cuts by the static evaluation at shallow null-window nodes.
#include "search/static_cuts.h"

#include "eval/evaluate.h"
#include "search/thread_state.h"
#include "types.h"

int StaticCut(int depth, int tableDepth, int alpha, int beta, int side) {
  if (tableDepth >= STATIC_CUT_KEEP_DEPTH || alpha + 1 != beta) return NO_VALUE;
  const int p = Search.RootDepth - depth;
  const int eval = Evaluate(depth, side);
  // Kept before the depth test below, so nodes at table depths 5 and 6, which are not cut, still
  // give those two plies down a trend.
  Search.CutEval[p] = eval;
  if (tableDepth >= STATIC_CUT_DEPTH) return NO_VALUE;
  int perPly = STATIC_CUT_MARGIN;
  if (p >= 2 && Search.CutEval[p - 2] != NO_VALUE)
    perPly = eval > Search.CutEval[p - 2] ? STATIC_CUT_MARGIN_RISING : STATIC_CUT_MARGIN_FALLING;
  // A rising evaluation at table depth 3 gives 40 * 3 = 120, so beta 50 needs at least 170; depths
  // below 1 count as 1.
  const int margin = perPly * (tableDepth < 1 ? 1 : tableDepth);
  if (eval - margin >= beta && eval < MATE_BOUND) return eval;
  return NO_VALUE;
}
