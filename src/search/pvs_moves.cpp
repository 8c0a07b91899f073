// Move generation and ordering of the principal-variation search.
#include "search/pvs_moves.h"

#include "board/pattern_board.h"
#include "eval/threat_lists.h"
#include "move_sort.h"
#include "rules/forbidden.h"
#include "search/control.h"
#include "search/move_gen.h"
#include "search/pvs_state.h"
#include "search/thread_state.h"

namespace {

constexpr int TABLE_MOVE_KEY = 1 << 28;
constexpr int KILLER_BONUS = 300;

inline int Weight(int x, int y, int side) { return Board.pointInfo[x][y].ShapeWeightSum[side - 1]; }

// Black's move at (x, y) under Renju can be forbidden only with two threes
// or fours through it, a four that may be a double four in one line, or an
// overline; other points need no test.
bool MayBeForbidden(int x, int y) {
  int threats = 0;
  for (int d = 0; d < 4; d++) {
    const int s = Board.lineShape[d][x][y].shape[0];
    if (s >= SHAPE_FOUR) return true;
    threats += s >= SHAPE_SPLIT_THREE;
  }
  return threats >= 2;
}

bool Forbidden(int x, int y, int side) {
  return Rule == RULE_RENJU && side == BLACK && MayBeForbidden(x, y) && IsForbidden(x, y);
}

// 0..15 from a point and a helper's seed: helpers try equal moves in orders
// of their own.
inline int OrderNoise(int x, int y, int seed) {
  return static_cast<int>((static_cast<uint32_t>(x * 7 + y * 13 + seed * 29) * 2654435761u) >> 28);
}

// Points listed so far, one bit per point.
struct Listed {
  uint32_t bits[MAX_SIZE] = {};
  bool TestAndSet(int x, int y) {
    const uint32_t b = 1u << y;
    const bool was = (bits[x] & b) != 0;
    bits[x] |= b;
    return was;
  }
};

}  // namespace

int PvsOpenThreeAnchor(int attacker, MoveEntry* scratch) {
  if (Board.OpenFourPoints[attacker - 1].rows == 0) return -1;
  if (Rule != RULE_RENJU || attacker != BLACK) return 0;
  // Black's open three is no threat when every point that would make it an
  // open four is forbidden to Black.
  const int n = ListOpenFourPoints(scratch, attacker);
  for (int i = 0; i < n; i++)
    if (!IsForbidden(scratch[i].x, scratch[i].y)) return i;
  return -1;
}

bool PvsQuietMove(int x, int y, int side) {
  return Weight(x, y, side) < PVS_THREAT_WEIGHT && Weight(x, y, Opponent(side)) < PVS_THREAT_WEIGHT;
}

PvsMoveList GeneratePvsMoves(MoveEntry* out, int side, int ply, Point tableMove, int anchor) {
  const int opp = Opponent(side);
  const int N = BoardSize;
  const bool root = ply == 0;
  PvsMoveList list{out, 0, PVS_LIST_ALL};
  int n = 0;
  if (Board.FivePoints[opp - 1].rows != 0) {
    list.kind = PVS_LIST_FORCED;
    int x, y;
    FirstPoint(Board.FivePoints[opp - 1], &x, &y);
    out[n++] = {0, static_cast<int16_t>(x), static_cast<int16_t>(y)};
  } else if (anchor >= 0) {
    list.kind = PVS_LIST_DEFENCE;
    n = ListOpenFourPoints(out, opp);
    n += ListOpenFourDefences(out + n, opp, out[anchor].x, out[anchor].y);
    n += ListFourPoints(out + n, side);
  } else {
    const Neighbourhood near = root ? NEIGHBOUR_STAR : NEIGHBOUR_SQUARE;
    for (int x = 0; x < N; x++)
      for (int y = 0; y < N; y++)
        if (Board.cells[x][y] == EMPTY && HasStoneNear(x, y, near))
          out[n++] = {0, static_cast<int16_t>(x), static_cast<int16_t>(y)};
    if (n == 0 && root) {
      for (int x = 0; x < N; x++)
        for (int y = 0; y < N; y++)
          if (Board.cells[x][y] == EMPTY) out[n++] = {0, static_cast<int16_t>(x), static_cast<int16_t>(y)};
    }
  }

  // Filter, score, and drop the copies the defence list can hold.
  const Point* killer = Pvs.Killer[ply];
  const int seed = Search.OrderSeed;
  Listed listed;
  int kept = 0;
  for (int i = 0; i < n; i++) {
    const int x = out[i].x, y = out[i].y;
    if (!onBoard(x, y) || Board.cells[x][y] != EMPTY || listed.TestAndSet(x, y)) continue;
    if ((root && IsBlocked(x, y)) || Forbidden(x, y, side)) continue;
    int key;
    if (x == tableMove.x && y == tableMove.y) {
      key = TABLE_MOVE_KEY;
    } else {
      // A point forbidden to Black is no point Black threatens to take.
      const int blocks = Forbidden(x, y, opp) ? 0 : Weight(x, y, opp);
      key = Weight(x, y, side) + blocks * 3 / 4 + Pvs.History[side - 1][x][y] / 256;
      if ((x == killer[0].x && y == killer[0].y) || (x == killer[1].x && y == killer[1].y)) key += KILLER_BONUS;
      if (seed != 0) key += OrderNoise(x, y, seed);
    }
    out[kept++] = {-key, static_cast<int16_t>(x), static_cast<int16_t>(y)};
  }
  SortByScore(out, kept);
  list.count = kept;
  return list;
}
