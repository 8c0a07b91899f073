// Five and overline corrections: the line classifier sees four cells on each
// side only, so fives and open fours are checked against the cells farther out
// under the rules where six in a row does not win. Lowering 12 to 13 takes
// 2047 off the weight sum and 11 to 9 takes 255, the weight differences.
#include "board/update.h"

namespace board_detail {

namespace {

inline bool isOwn(const PatternBoard& b, int x, int y, int side) { return onBoard(x, y) && b.cells[x][y] == side; }

// What the stored five or open four `shape` of side at flat point p in
// direction d really is, judged by the cells farther out.
int correctedShape(const PatternBoard& b, int p, int d, int side, int shape) {
  const int qx = p / MAX_SIZE, qy = p % MAX_SIZE;
  const int dx = DX[d], dy = DY[d];
  if (shape == SHAPE_FIVE) {
    bool upperSix = !isOwn(b, qx - dx, qy - dy, side) && isOwn(b, qx + 5 * dx, qy + 5 * dy, side);
    bool lowerSix = !isOwn(b, qx + dx, qy + dy, side) && isOwn(b, qx - 5 * dx, qy - 5 * dy, side);
    if (upperSix || lowerSix) return SHAPE_OVERLINE;
  } else if (shape == SHAPE_OPEN_FOUR) {
    // Walk to the completion point at each end and look one step beyond it.
    int k = 1;
    while (isOwn(b, qx + k * dx, qy + k * dy, side)) ++k;
    bool upperSix = isOwn(b, qx + (k + 1) * dx, qy + (k + 1) * dy, side);
    k = 1;
    while (isOwn(b, qx - k * dx, qy - k * dy, side)) ++k;
    bool lowerSix = isOwn(b, qx - (k + 1) * dx, qy - (k + 1) * dy, side);
    if (upperSix || lowerSix) return SHAPE_FOUR;
  }
  return shape;
}

}  // namespace

template <int R, bool Log>
void correctShape(PatternBoard& b, TotalsDelta& totals, int p, int d, int side, int undoSpace) {
  const int s = side - 1;
  const LineShape& stored = shapesOf(b, d)[p];
  const int shape = correctedShape(b, p, d, side, stored.shape[s]);
  if (shape == stored.shape[s]) return;
  changeShape<R, true, Log>(b, totals, p, s, d, shape, stored.freeSpace[s], undoSpace);
  // Back to the shape from before this visit's change: the recomputing
  // unmake leaves it as it is, with the free space that change gave it, and
  // the change's record (just before this one) must drift by that.
  if (Log && totals.log - 2 >= totals.logStart) {
    UndoRecord& change = totals.log[-2];
    if (change.key == undoKey(p, d, s) && change.shape.shape[s] == stored.shape[s]) {
      change.drift = static_cast<int8_t>(stored.freeSpace[s] - change.shape.freeSpace[s]);
      totals.drift |= change.drift;
    }
  }
}

void correctBlackShape(PatternBoard& b, int p, int d) {
  LineShape& stored = shapesOf(b, d)[p];
  stored.shape[0] = static_cast<int16_t>(correctedShape(b, p, d, BLACK, stored.shape[0]));
}

template void correctShape<RULE_STANDARD, false>(PatternBoard&, TotalsDelta&, int, int, int, int);
template void correctShape<RULE_STANDARD, true>(PatternBoard&, TotalsDelta&, int, int, int, int);
template void correctShape<RULE_RENJU, false>(PatternBoard&, TotalsDelta&, int, int, int, int);
template void correctShape<RULE_RENJU, true>(PatternBoard&, TotalsDelta&, int, int, int, int);

}  // namespace board_detail
