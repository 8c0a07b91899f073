// Cuts by the static evaluation at shallow null-window nodes.
#include "search/static_cuts.h"

#include "eval/evaluate.h"
#include "types.h"

int StaticCut(int depth, int tableDepth, int alpha, int beta, int side) {
  if (tableDepth >= STATIC_CUT_DEPTH || alpha + 1 != beta) return NO_VALUE;
  const int margin = STATIC_CUT_MARGIN * (tableDepth < 1 ? 1 : tableDepth);
  const int eval = Evaluate(depth, side);
  if (eval - margin >= beta && eval < MATE_BOUND) return eval;
  return NO_VALUE;
}
