// Static evaluation of a quiet position for the side to move: point-value
// totals, corrections for each side's four and three points, threats in
// several directions, Renju forbidden points and the freestyle four-three.
#include "eval/evaluate.h"

#include <cassert>
#include <cstring>

#include "board/pattern_board.h"
#include "board/weights.h"
#include "eval/threat_count.h"
#include "eval/threat_lists.h"
#include "rules/forbidden.h"
#include "search/control.h"

namespace {

inline bool IsFourPoint(const PatternBoard& b, int side, int x, int y) {
  return b.PointDirections[SET_FOUR][side - 1][x][y] != 0;
}

inline int FreeSpaceAt(const PatternBoard& b, int side, int x, int y) {
  return b.pointInfo[x][y].FreeSpaceSum[side - 1];
}

inline void Mark(uint32_t* marks, int x, int y) { marks[x] |= 1u << y; }
inline bool Marked(const uint32_t* marks, int x, int y) { return (marks[x] >> y) & 1u; }

// Bonus for a White threat point that Black may not play: larger when Black
// has no three or better through it.
inline int ForbiddenPointBonus(const PatternBoard& b, int x, int y) {
  return b.pointInfo[x][y].ShapeWeightSum[0] < ATTACK_WEIGHT[SHAPE_SPLIT_THREE] ? 200 : 120;
}

// Union of the direction masks of a side's five and open-four points.
uint32_t StrongThreatDirections(const PatternBoard& b, int side) {
  const PointSet& fives = b.FivePoints[side - 1];
  const PointSet& openFours = b.OpenFourPoints[side - 1];
  uint32_t dirs = 0;
  uint32_t rows = fives.rows | openFours.rows;
  while (rows != 0) {
    const uint32_t rowBit = rows & (0u - rows);
    const int x = lowestBitIndex(rowBit);
    uint32_t cols = fives.cols[x] | openFours.cols[x];
    while (cols != 0) {
      const uint32_t colBit = cols & (0u - cols);
      const int y = lowestBitIndex(colBit);
      dirs |= static_cast<uint32_t>(b.PointDirections[SET_FIVE][side - 1][x][y] |
                                    b.PointDirections[SET_OPEN_FOUR][side - 1][x][y]);
      cols ^= colBit;
    }
    rows ^= rowBit;
  }
  return dirs;
}

// IsForbidden of the points one evaluation asks about, each tested once: the
// position does not change during the evaluation, and the test leaves the
// board exactly as it found it.
class ForbiddenMemo {
 public:
  bool Test(int x, int y) {
    const uint32_t bit = 1u << y;
    if ((known_[x] & bit) == 0) {
      known_[x] |= bit;
      if (IsForbidden(x, y)) forbidden_[x] |= bit;
    }
    return (forbidden_[x] & bit) != 0;
  }

 private:
  uint32_t known_[MAX_SIZE] = {};
  uint32_t forbidden_[MAX_SIZE] = {};
};

inline int BitCount4(uint32_t m) { return (m & 1) + ((m >> 1) & 1) + ((m >> 2) & 1) + ((m >> 3) & 1); }

}  // namespace

void ClearEvalState() {
  Eval.EvalCounter = 0;
  std::memset(Eval.EvalStamp, 0, sizeof Eval.EvalStamp);
}

int Evaluate(int depth, int side) {
  const PatternBoard& b = Board;
  const int opp = Opponent(side);
  const bool renju = Rule == RULE_RENJU;
  uint32_t forbidden[MAX_SIZE] = {};
  ForbiddenMemo memo;
  const int slot = Search.RootDepth - depth;
  assert(slot >= 0 && slot < MAX_PLY);
  MoveEntry* list = Eval.PlyMoveList[slot];

  int score = b.PointValueTotal[side - 1] - b.PointValueTotal[opp - 1];
  ++Eval.EvalCounter;

  // The side's own four and three points.
  int n = ListFourPoints(list, side);
  n += ListThreePoints(list + n, side);
  if (renju && side == BLACK) {
    for (int i = 0; i < n; ++i)
      if (memo.Test(list[i].x, list[i].y)) Mark(forbidden, list[i].x, list[i].y);
  }
  const bool oppQuiet = b.FivePoints[opp - 1].rows == 0 && b.OpenFourPoints[opp - 1].rows == 0 &&
                        b.FourPoints[opp - 1].rows == 0;
  for (int i = 0; i < n; ++i) {
    const int x = list[i].x;
    const int y = list[i].y;
    if (oppQuiet) {
      // Seen twice in one call: a four point and a three point at once.
      if (Eval.EvalStamp[x][y] == Eval.EvalCounter) {
        if (Rule == RULE_FREESTYLE) return NEAR_WIN_SCORE;
      } else {
        Eval.EvalStamp[x][y] = Eval.EvalCounter;
      }
    }
    const int g = StarThreatCount(x, y, side, forbidden) - (IsFourPoint(b, side, x, y) ? 1 : 2);
    if (renju && side == BLACK && Marked(forbidden, x, y)) continue;
    score += g * FreeSpaceAt(b, side, x, y) * 20 / 32;
    if (renju && side == WHITE && memo.Test(x, y)) score += ForbiddenPointBonus(b, x, y);
  }

  // The opponent's four and three points.
  int m = ListFourPoints(list, opp);
  m += ListThreePoints(list + m, opp);
  if (m > 0) score += 100;
  if (renju) {
    std::memset(forbidden, 0, sizeof forbidden);
    if (side == WHITE && m > 0) {
      int marked = 0;
      for (int i = 0; i < m; ++i) {
        if (memo.Test(list[i].x, list[i].y)) {
          Mark(forbidden, list[i].x, list[i].y);
          ++marked;
        }
      }
      if (marked == m) score -= 100;  // Black cannot play any of them
    }
  }
  for (int i = 0; i < m; ++i) {
    const int x = list[i].x;
    const int y = list[i].y;
    const int f = (IsFourPoint(b, opp, x, y) ? 1 : 2) - StarThreatCount(x, y, opp, forbidden);
    if (renju && side == WHITE && Marked(forbidden, x, y)) continue;
    score += f * FreeSpaceAt(b, opp, x, y) * 20 / 32;
    if (renju && side == BLACK && memo.Test(x, y)) score -= ForbiddenPointBonus(b, x, y);
  }

  // The opponent's first five point, else its first open-four point.
  int fx, fy;
  if (FirstPoint(b.FivePoints[opp - 1], &fx, &fy) || FirstPoint(b.OpenFourPoints[opp - 1], &fx, &fy))
    score += FreeSpaceAt(b, opp, fx, fy) * 50 / 32;

  // Strong threats spread over two or more directions.
  if (BitCount4(StrongThreatDirections(b, opp)) >= 2) score -= 200;
  if (BitCount4(StrongThreatDirections(b, side)) >= 2) score += 200;
  return score + 60;
}
