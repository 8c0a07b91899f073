// Staged move generation of the main search: the phase lists (table moves with
// internal iterative deepening, double and single threats of both sides, the
// defence against an open three, general points), their scoring and sorting.
#include "search/move_gen.h"

#include "board/pattern_board.h"
#include "eval/threat_lists.h"
#include "move_sort.h"
#include "rules/forbidden.h"
#include "search/control.h"
#include "search/search.h"
#include "search/trans_table.h"

namespace {

// Two-bit-per-cell row patterns (centre bit, mask) of the neighbourhoods.
struct RowPattern {
  int centre;
  uint64_t mask;
};
constexpr RowPattern SQUARE_ROWS[5] = {{4, 1023}, {4, 1023}, {4, 1023}, {4, 1023}, {4, 1023}};
constexpr RowPattern STAR_ROWS[7] = {{6, 12483}, {4, 1023}, {4, 1023}, {6, 16383},
                                     {4, 1023},  {4, 1023}, {6, 12483}};

// Weights of these sizes mark a point worth a move in phase 7.
constexpr int STRONG_OWN_WEIGHT = 8;
constexpr int STRONG_OPP_WEIGHT = 9;
// Weight of a four plus a three: what phase 3 keeps under restriction.
constexpr int FOUR_THREE_WEIGHT = 414;

inline int Weight(int x, int y, int side) { return Board.pointInfo[x][y].ShapeWeightSum[side - 1]; }

inline bool Taken(const NodeState& node, int x, int y) {
  return Search.VisitStamp[node.slot][x][y] == Search.SlotCounter[node.slot];
}

inline bool Eligible(const NodeState& node, int x, int y) {
  return Board.cells[x][y] == EMPTY && !Taken(node, x, y) && !(node.root && IsBlocked(x, y));
}

inline bool Strong(int x, int y, int side) {
  return Weight(x, y, side) >= STRONG_OWN_WEIGHT || Weight(x, y, Opponent(side)) >= STRONG_OPP_WEIGHT;
}

// Two lines at once for one player: shape 3 or more in two directions.
bool ShapePoint(int x, int y) {
  int black = 0, white = 0;
  for (int d = 0; d < 4; d++) {
    black += Board.lineShape[d][x][y].shape[0] >= 3;
    white += Board.lineShape[d][x][y].shape[1] >= 3;
  }
  return black >= 2 || white >= 2;
}

// 0..15 for a point and a helper's seed.
inline int OrderNoise(int x, int y, int seed) {
  return static_cast<int>((static_cast<uint32_t>(x * 7 + y * 13 + seed * 29) * 2654435761u) >> 28);
}

// Stamps and scores the accepted entries, prunes the rest, sorts unless phase 0.
void ScoreList(NodeState& node) {
  const int side = node.side;
  const int opp = Opponent(side);
  const uint64_t stamp = Search.SlotCounter[node.slot];
  const int seed = Search.OrderSeed;
  for (int i = 0; i < node.count; i++) {
    MoveEntry& m = node.list[i];
    const int x = m.x, y = m.y;
    if (Board.cells[x][y] != EMPTY || Taken(node, x, y) ||
        ForbiddenFor(x, y, side) || (node.root && IsBlocked(x, y))) {
      m.score = PRUNED_SCORE;
      continue;
    }
    Search.VisitStamp[node.slot][x][y] = stamp;
    node.taken++;
    m.score = -(Weight(x, y, opp) / 2 + Weight(x, y, side));
    if (seed != 0) m.score -= OrderNoise(x, y, seed);
  }
  if (node.phase != 0) SortByScore(node.list, node.count);
}

// Phase 0's list: the table's moves on empty points, in slot order.
int ListTableMoves(const NodeState& node) {
  int mx[3] = {-1, -1, -1};
  int my[3] = {-1, -1, -1};
  TransProbe(1, node.alpha, node.beta, node.side, mx, my, 3);
  int n = 0;
  for (int k = 0; k < 3; k++) {
    if (mx[k] == -1 || !onBoard(mx[k], my[k]) || Board.cells[mx[k]][my[k]] != EMPTY) continue;
    node.list[n++] = {0, static_cast<int16_t>(mx[k]), static_cast<int16_t>(my[k])};
  }
  return n;
}

// Phase 0. Returns the list length, or -1 with *value set when the node ends.
int TableMovePhase(NodeState& node, int* value) {
  int n = ListTableMoves(node);
  if (n > 0) return n;
  // Internal iterative deepening: a shallower search of the same position
  // supplies the table moves.
  const int threshold = node.nullWindow ? 8 : 6;
  if (node.tableDepth < threshold) return 0;
  const int r = node.nullWindow ? node.tableDepth / 4 : 1;
  if (node.slot + r + 2 > MAX_PLY - 4) return 0;  // no room in the per-ply buffers
  const int v = SearchNodeCutsIf(node.cuts, node.depth - r - 2, node.alpha, node.beta, node.side, node.credit);
  if (Search.AbortFlag) {
    *value = 0;
    return -1;
  }
  if (v >= node.beta && v > MATE_BOUND && !node.root) {
    TransStore(node.tableDepth, v, BOUND_EXACT, node.side, NO_POINT, NO_POINT, NO_POINT);
    *value = v;
    return -1;
  }
  return ListTableMoves(node);
}

// Phase 2: the opponent's open-four points, the defence points of one of
// them and the side's own fours.
int OpenThreeDefencePhase(NodeState& node) {
  const int side = node.side;
  const int opp = Opponent(side);
  MoveEntry* list = node.list;
  int n = ListOpenFourPoints(list, opp);
  if (n == 0) return 0;
  int anchor = 0;
  bool found = true;
  if (Rule == RULE_RENJU && side == WHITE) {
    found = false;
    for (int i = 0; i < n; i++) {
      if (!IsForbidden(list[i].x, list[i].y)) {
        anchor = i;
        found = true;
        break;
      }
    }
  }
  n += ListOpenFourDefences(list + n, opp, list[anchor].x, list[anchor].y);
  n += ListFourPoints(list + n, side);
  // Black threatens nothing real when all its open-four points are forbidden.
  node.phase = found ? PHASE_DEFENCE_LIST : 2;
  return n;
}

// Phase 3: the opponent's double threats.
int OpponentDoubleThreatPhase(NodeState& node) {
  const int opp = Opponent(node.side);
  const PointSet& set = Board.HotPoints[opp - 1][1];
  int n = 0;
  for (uint32_t rows = set.rows; rows != 0; rows &= rows - 1) {
    const int x = lowestBitIndex(rows & (0u - rows));
    for (uint32_t cols = set.cols[x]; cols != 0; cols &= cols - 1) {
      const int y = lowestBitIndex(cols & (0u - cols));
      if (node.restrictHot && Weight(x, y, opp) < FOUR_THREE_WEIGHT) continue;
      node.list[n++] = {0, static_cast<int16_t>(x), static_cast<int16_t>(y)};
    }
  }
  return n;
}

// Phase 7 list under construction. A point offered twice is kept once (the
// second copy could never be searched), but counted as the full list would.
struct GeneralList {
  NodeState& node;
  uint32_t listed[MAX_SIZE];
  int n;       // entries stored
  int length;  // entries offered, copies included
  void Add(int x, int y) {
    length++;
    if (listed[x] & (1u << y)) return;
    listed[x] |= 1u << y;
    node.list[n++] = {0, static_cast<int16_t>(x), static_cast<int16_t>(y)};
  }
};

void GeneralPointPhase(NodeState& node) {
  const int N = BoardSize;
  const int side = node.side;
  const int p = node.slot;
  const int caution = Limits.cautionFactor;
  GeneralList g{node, {}, 0, 0};
  node.phase = PHASE_LAST;

  bool strong = false;
  for (int x = 0; x < N; x++)
    for (int y = 0; y < N; y++) {
      if (!Eligible(node, x, y)) continue;
      strong = strong || Strong(x, y, side);
      if (ShapePoint(x, y)) g.Add(x, y);
    }
  const bool shallowNull = p > 1 && node.nullWindow && caution < 3;
  if (shallowNull && g.n > 0 && node.alpha > -MATE_BOUND) {
    node.count = g.n;
    return;
  }
  if (shallowNull && node.taken > 0 && node.tableDepth <= 4) {
    node.count = g.n;  // earlier phases supplied this shallow node's moves
    return;
  }
  if (strong) {
    const bool anywhere = p == 0 && caution != 0;
    for (int x = 0; x < N; x++)
      for (int y = 0; y < N; y++)
        if (Eligible(node, x, y) && Strong(x, y, side) && (anywhere || HasStoneNear(x, y, NEIGHBOUR_SQUARE)))
          g.Add(x, y);
    const int total = node.taken + g.length;
    if (g.n > 0 && (caution == 0 || p > 1 || (total > 10 && p > 0 && node.nullWindow) || (total > 18 && p > 0))) {
      node.count = g.n;
      return;
    }
  }
  const Neighbourhood near = (p == 0 && node.taken <= 18 && caution != 0) ? NEIGHBOUR_STAR : NEIGHBOUR_SQUARE;
  for (int x = 0; x < N; x++)
    for (int y = 0; y < N; y++)
      if (Eligible(node, x, y) && HasStoneNear(x, y, near)) g.Add(x, y);
  if (node.root && node.taken + g.length == 0) {
    for (int x = 0; x < N; x++)
      for (int y = 0; y < N; y++)
        if (Eligible(node, x, y)) g.Add(x, y);
  }
  node.count = g.n;
}

}  // namespace

bool HasStoneNear(int x, int y, Neighbourhood shape) {
  const RowPattern* rows = shape == NEIGHBOUR_STAR ? STAR_ROWS : SQUARE_ROWS;
  const int reach = shape == NEIGHBOUR_STAR ? 3 : 2;
  for (int k = -reach; k <= reach; k++) {
    const int r = x + k;
    if (r < 0 || r >= BoardSize) continue;
    const RowPattern& row = rows[k + reach];
    if (rowBitsUnder(r, 2 * y + 8, row.centre, row.mask) != 0) return true;
  }
  return false;
}

int ListOpenFourDefences(MoveEntry* out, int attacker, int x, int y) {
  int d = 0;
  while (d < 4 && Board.lineShape[d][x][y].shape[attacker - 1] != SHAPE_OPEN_FOUR) d++;
  if (d == 4) return 0;
  int sx = DX[d], sy = DY[d];
  auto own = [attacker](int px, int py) { return onBoard(px, py) && Board.cells[px][py] == attacker; };
  if (own(x + sx, y + sy) && own(x - sx, y - sy)) {
    // The point fills a gap: the defences are the two ends of the four.
    int ax = x + sx, ay = y + sy;
    while (onBoard(ax, ay) && Board.cells[ax][ay] != EMPTY) ax += sx, ay += sy;
    int bx = x - sx, by = y - sy;
    while (onBoard(bx, by) && Board.cells[bx][by] != EMPTY) bx -= sx, by -= sy;
    if (!onBoard(ax, ay) || !onBoard(bx, by)) return 0;  // not an open four after all
    out[0] = {0, static_cast<int16_t>(ax), static_cast<int16_t>(ay)};
    out[1] = {0, static_cast<int16_t>(bx), static_cast<int16_t>(by)};
    return 2;
  }
  if (!own(x + sx, y + sy) && own(x - sx, y - sy)) sx = -sx, sy = -sy;  // stones on the + side
  const int fx = x + 4 * sx, fy = y + 4 * sy;
  const int bx = x - sx, by = y - sy;
  if (!onBoard(fx, fy) || !onBoard(bx, by)) return 0;  // not an open four after all
  if (Board.lineShape[d][fx][fy].shape[attacker - 1] == SHAPE_OPEN_FOUR &&
      !ForbiddenFor(fx, fy, attacker))
    return 0;  // both ends are open-four points: the caller has them already
  out[0] = {0, static_cast<int16_t>(fx), static_cast<int16_t>(fy)};
  out[1] = {0, static_cast<int16_t>(bx), static_cast<int16_t>(by)};
  return 2;
}

GenResult GenerateMoves(NodeState& node, int* value) {
  const int side = node.side;
  const int opp = Opponent(side);
  for (;;) {
    int n = 0;
    switch (node.phase) {
      case PHASE_FORCED_BLOCK: {
        int x, y;
        FirstPoint(Board.FivePoints[opp - 1], &x, &y);
        node.list[0] = {0, static_cast<int16_t>(x), static_cast<int16_t>(y)};
        n = 1;
        node.phase = PHASE_FORCED_LIST;
        break;
      }
      case 0:
        n = TableMovePhase(node, value);
        if (n < 0) return GEN_RETURN;
        break;
      case 1:
        n = ListHotPoints(node.list, 1, side);
        if (n > 0 && Rule == RULE_FREESTYLE) node.restrictHot = true;
        break;
      case 2:
        n = OpenThreeDefencePhase(node);
        break;
      case 3:
        n = OpponentDoubleThreatPhase(node);
        break;
      case 4:
        n = ListHotPoints(node.list, 0, side);
        break;
      case 5:
        n = ListHotPoints(node.list, 0, opp);
        break;
      case 6:  // generates nothing: on to the general points
      case PHASE_LAST:
        GeneralPointPhase(node);
        ScoreList(node);
        return GEN_LIST;
      default:
        return GEN_END;
    }
    if (n == 0) {
      node.phase++;
      continue;
    }
    node.count = n;
    ScoreList(node);
    return GEN_LIST;
  }
}
