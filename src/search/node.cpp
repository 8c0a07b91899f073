// The main alpha-beta search: node entry (limits, decisive positions, table
// probe, threat search, leaves), the move loop with extensions, edge
// penalties, principal-variation search, late-move pruning, and the node result;
// in two forms, without and with the timed search's static cuts, root
// reductions and refuted root moves.
#include <algorithm>
#include <cstring>

#include "board/pattern_board.h"
#include "eval/evaluate.h"
#include "eval/threat_count.h"
#include "eval/threat_lists.h"
#include "rules/forbidden.h"
#include "search/control.h"
#include "search/move_gen.h"
#include "search/root_defence.h"
#include "search/root_report.h"
#include "search/search.h"
#include "search/static_cuts.h"
#include "search/trans_table.h"
#include "threat/threat_search.h"

namespace {

// Nodes from this slot on are leaves, so that no line reaches past the
// per-ply buffers.
constexpr int LAST_INNER_SLOT = MAX_PLY - 4;

// Weight of a point by its distance to the nearest edge, indexed by the
// distances along x and y.
struct EdgeWeights {
  int16_t w[16][16];
};
constexpr int EdgeWeightOf(int k) { return k <= 1 ? 40 : k == 2 ? 32 : k == 3 ? 26 : k == 4 ? 20 : 15; }
constexpr EdgeWeights MakeEdgeWeights() {
  EdgeWeights t{};
  for (int i = 0; i < 16; i++)
    for (int j = 0; j < 16; j++) t.w[i][j] = static_cast<int16_t>(EdgeWeightOf(i < j ? i : j));
  return t;
}
constexpr EdgeWeights EDGE_WEIGHT = MakeEdgeWeights();

inline int Scale(int b, double factor) { return static_cast<int>(b * factor); }

}  // namespace

int BaseExtension(int v, int t, int cnt) {
  if (v < 158) return 0;
  int e = 1;
  if (v >= 256) {
    if (v >= 262 || t > 2) {
      e = 2;
      if (v >= 279 && t > 2) {
        e = 3;
        if ((cnt >= 4 && t > 6) || (cnt >= 3 && t > 8)) e = 4;
      }
    }
  } else if (cnt >= 2 && t > 4) {
    e = 2;
    if ((cnt >= 3 && t > 6) || t > 8) {
      e = 3;
      if ((cnt >= 3 && t > 10) || (cnt >= 4 && t > 8)) e = 4;
    }
  }
  return e;
}

int ShapePenalty(int strongest, int e) {
  if (strongest >= SHAPE_FOUR) return e == 1 ? -40 : e == 2 ? -5 : 0;
  if (strongest >= SHAPE_SPLIT_THREE) return e == 1 ? -10 : e == 2 ? -2 : 0;
  return 0;
}

int EdgeWeight(int x, int y) {
  const int N = BoardSize;
  return EDGE_WEIGHT.w[std::min(x, N - 1 - x)][std::min(y, N - 1 - y)];
}

int ScaleEdgePenalty(int b, int freeSpace, double m) {
  if (freeSpace < 18) {
    b = Scale(b, 1.1);
    if (freeSpace < 15) {
      b = Scale(b, 1.1);
      if (freeSpace < 12) b = Scale(b, 1.3);
    }
  }
  if (freeSpace > 22) b = Scale(b, 0.9);
  return Scale(b, m);
}

double CautionMultiplier(int eval, int freeSide, int freeOpp) {
  if (eval >= 600) return 0.0;
  if (eval >= 500) return 0.1;
  if (eval >= 400) return 0.2;
  if (eval >= 300) return 0.4;
  if (eval >= 200) return 0.6;
  double m;
  if (eval >= 100) m = 0.8;
  else if (eval > -100) m = 1.0;
  else if (eval > -200) m = 1.1;
  else if (eval > -300) m = 1.3;
  else if (eval > -500) m = 1.6;
  else m = 1.8;
  if (freeSide <= freeOpp) m += 0.1;  // less room than the opponent: more caution
  return m;
}

// Late-move pruning table: may a shallow null-window node stop here?
bool LateMoveStop(int td, int g, int mi) {
  if (td <= 1) return (g >= 4 && mi >= 10) || (g >= 5 && mi >= 7) || (g >= 7 && mi >= 6);
  if (td == 2) return (g >= 4 && mi >= 11) || (g >= 7 && mi >= 8);
  if (td == 3) return g >= 5 && mi >= 11;
  if (td == 4) return g >= 7 && mi >= 12;
  return false;
}

bool TimedLateMoveStop(int td, int g, int mi) {
  if (td >= 5 && td <= 8) return g >= 7 && mi >= 4 + 2 * td;  // 14, 16, 18, 20
  return LateMoveStop(td, g, mi);
}

// A reduced root move keeps at least one ply of its own.
static_assert(ROOT_REDUCTION_PLIES <= ROOT_REDUCTION_DEPTH - 2, "a reduced root move must keep a ply");

int TimedRootReduction(int td, int g, int e, int searched) {
  if (g != PHASE_LAST || e != 0 || searched < ROOT_REDUCTION_FROM || td < ROOT_REDUCTION_DEPTH) return 0;
  return ROOT_REDUCTION_PLIES;
}

namespace {

constexpr int ROOT_WIN_CAP = 9999999;  // root values stay within RootDepth + this
constexpr int LOSS_BASE = 9999998;     // a node without a move loses: -(this + depth)

// Black's open four under Renju wins only if its first point is allowed.
bool OpenFourWins(int side) {
  const PointSet& set = Board.OpenFourPoints[side - 1];
  if (set.rows == 0) return false;
  if (Rule != RULE_RENJU || side != BLACK) return true;
  int x, y;
  FirstPoint(set, &x, &y);
  return !IsForbidden(x, y);
}

// How strongly an edge move is penalised, computed once per node.
double NodeCautionMultiplier(NodeState& node) {
  if (node.cautionReady) return node.cautionMultiplier;
  node.eval = Evaluate(node.depth - 1, node.side);  // next slot's list as scratch
  node.cautionMultiplier = CautionMultiplier(node.eval, Board.FreeSpaceTotal[node.side - 1],
                                             Board.FreeSpaceTotal[Opponent(node.side) - 1]);
  node.cautionReady = true;
  return node.cautionMultiplier;
}

}  // namespace

void ExtensionAndPenalty(NodeState& node, int x, int y, int v, int* extension, int* penalty) {
  *extension = 0;
  *penalty = 0;
  if (v < 158) return;
  const int side = node.side;
  const int t = ThreatNeighbourCount(x, y, side);
  int cnt = 0, strongest = 0;
  for (int d = 0; d < 4; d++) {
    const int shape = Board.lineShape[d][x][y].shape[side - 1];
    cnt += shape >= 3;
    strongest = std::max(strongest, shape);
  }
  int e = BaseExtension(v, t, cnt);
  const int pen = ShapePenalty(strongest, e);
  if (!node.nullWindow) e = std::min(e + 1, 4);
  const int w = EdgeWeight(x, y);
  int b = w * pen / 40;
  if (b != 0 && w >= 20)
    b = ScaleEdgePenalty(b, Board.pointInfo[x][y].FreeSpaceSum[side - 1], NodeCautionMultiplier(node));
  *extension = e;
  *penalty = b;
}

namespace {

// Inserts a searched move into the three best-move pairs by its rank.
void RankMove(NodeState& node, int x, int y, int rank) {
  int k;
  if (rank > node.bestRank[0]) k = 0;
  else if (rank > node.bestRank[1]) k = 1;
  else if (rank > node.bestRank[2]) k = 2;
  else return;
  for (int j = 2; j > k; j--) {
    node.bestPoint[j] = node.bestPoint[j - 1];
    node.bestRank[j] = node.bestRank[j - 1];
  }
  node.bestPoint[k] = {x, y};
  node.bestRank[k] = rank;
}

int ClampRoot(int v) { return std::max(std::min(v, Search.RootDepth + ROOT_WIN_CAP), -ROOT_WIN_CAP - Search.RootDepth); }

// The root's usable result after an abort, or 0 when it has none.
int AbortedRoot(const NodeState& node) {
  if (node.searched < 2) return 0;  // the driver discards the iteration
  BestMove = node.bestPoint[0];
  int a = std::min(node.alpha, Search.RootDepth + ROOT_WIN_CAP);
  if (a == 0) a = 1;  // 0 means "no usable result"
  if (node.bestValue == NO_VALUE) return a;
  const int v = ClampRoot(node.bestValue);
  return v == 0 ? 1 : v;
}

enum LoopResult { LOOP_NEXT, LOOP_STOP, LOOP_RETURN };

template <bool Cuts>
int SearchNodeOf(int depth, int alpha, int beta, int side, int credit);

// Searches the accepted entries of the node's current list.
template <bool Cuts>
LoopResult SearchList(NodeState& node, int* result) {
  const int side = node.side;
  const int opp = Opponent(side);
  const int depth = node.depth;
  const int p = node.slot;
  for (int i = 0; i < node.count; i++) {
    if (node.list[i].score == PRUNED_SCORE) continue;
    const int x = node.list[i].x, y = node.list[i].y;
    // The timed search's root skips the moves its check has refuted.
    if constexpr (Cuts)
      if (node.root && RefutedRoot.Has(x, y)) continue;
    const int v = Board.pointInfo[x][y].ShapeWeightSum[side - 1];
    int e, b;
    ExtensionAndPenalty(node, x, y, v, &e, &b);
    const bool report = node.root && RootReportsOn();
    if (report) ReportBeforeMove(node.list, node.count, i, node.phase, node.bestPoint[0].x == -1);
    PrefetchTrans(hashAfterMove(x, y, side), opp);
    makeMove(x, y, side);
    // Threat extension: does this quiet move threaten a forced win?
    if (!node.nullWindow && depth >= -3 * Search.RootDepth / 2 && v >= 8 && v <= 157) {
      const int r = ThreatSearch(depth - 1, side, 0, 0);
      if (!Search.AbortFlag && r > 0) e = std::min(e + 1 + (v >= 34 ? 1 : 0), 4);
    }
    const int alpha = node.alpha, beta = node.beta;
    int value = 0;
    // The timed search tries the root's later general moves shallower first;
    // one that beats alpha there is searched again at full depth.
    const int r = Cuts && node.root ? TimedRootReduction(node.tableDepth, node.phase, e, node.searched) : 0;
    bool settled = false;
    if (r > 0) {
      value = b - SearchNodeOf<Cuts>(depth - 1 - r, b - alpha - 1, b - alpha, opp, node.credit + e);
      settled = value <= alpha || Search.AbortFlag;
    }
    if (!settled) {
      if (node.searched == 0 || node.nullWindow) {
        value = b - SearchNodeOf<Cuts>(depth - 1, b - beta, b - alpha, opp, node.credit + e);
      } else {
        value = b - SearchNodeOf<Cuts>(depth - 1, b - alpha - 1, b - alpha, opp, node.credit + e);
        if (value > alpha && value < beta && !Search.AbortFlag)
          value = b - SearchNodeOf<Cuts>(depth - 1, b - beta, b - alpha, opp, node.credit + e);
      }
    }
    unmakeMove(x, y, side);
    if (node.root && RootReportsOn()) ReportMoveDone(x, y);
    if (Search.AbortFlag) {
      *result = node.root ? AbortedRoot(node) : 0;
      return LOOP_RETURN;
    }
    if (node.root) {
      if (RootReportsOn()) ReportMoveResult(x, y, value, node.bestValue);
      if (value > -MATE_BOUND) node.nonLosing++;
    }
    node.bestValue = std::max(node.bestValue, value);
    RankMove(node, x, y, IsDecisive(value) ? value : std::max(value, alpha));
    if (value >= beta) {
      TransStore(node.tableDepth, value, BOUND_LOWER, side, node.bestPoint[0], node.bestPoint[1],
                 node.bestPoint[2]);
      Search.SearchedMoveTotal += node.searched + 1;
      *result = node.root ? std::min(beta, Search.RootDepth + ROOT_WIN_CAP) : value;
      return LOOP_RETURN;
    }
    if (value > alpha) {
      node.alpha = value;
      node.bound = BOUND_EXACT;
      ExtendVariation(p, x, y);
      if (node.root && RootReportsOn()) ReportPrincipalVariation();
    } else if (Limits.cautionFactor < 2 && p > 2 && node.bestValue > -MATE_BOUND && node.nullWindow &&
               e <= 1 &&
               (Cuts ? TimedLateMoveStop(node.tableDepth, node.phase, node.searched)
                     : LateMoveStop(node.tableDepth, node.phase, node.searched))) {
      return LOOP_STOP;
    }
    node.searched++;
  }
  return LOOP_NEXT;
}

// Moves exhausted, an exclusive list done, or late moves pruned.
int EndOfNode(NodeState& node) {
  if (node.root) {
    BestMove = node.bestPoint[0];
    Search.OnlyMoveFlag = node.nonLosing == 1 ? 1 : 0;
    if (node.bestValue != NO_VALUE && node.bestValue < -MATE_BOUND && RootReportsOn()) ReportLostRoot();
  }
  const int N = BoardSize;
  const bool noMove = node.taken == 0;
  const bool boardFull = Limits.stoneCount + node.slot >= N * N;
  if (noMove) {
    // No playable move: a draw on a full board, else a loss. The result is
    // stored as an exact value when it lies above alpha, so that the table
    // never holds an upper bound below the node's own value.
    const int value = boardFull ? 0 : std::max(node.alpha, -LOSS_BASE - node.depth);
    if (value > node.alpha)
      TransStore(node.tableDepth, value, BOUND_EXACT, node.side, NO_POINT, NO_POINT, NO_POINT);
    else
      TransStore(node.tableDepth, node.alpha, node.bound, node.side, node.bestPoint[0], node.bestPoint[1],
                 node.bestPoint[2]);
  } else {
    TransStore(node.tableDepth, node.bestValue != NO_VALUE ? node.bestValue : node.alpha, node.bound, node.side,
               node.bestPoint[0], node.bestPoint[1], node.bestPoint[2]);
  }
  Search.SearchedMoveTotal += node.taken;
  if (node.root) {
    node.alpha = std::min(node.alpha, Search.RootDepth + ROOT_WIN_CAP);
    if (node.bestValue != NO_VALUE) node.bestValue = ClampRoot(node.bestValue);
  }
  if (noMove) return boardFull ? 0 : std::max(node.alpha, -LOSS_BASE - node.depth);
  return node.bestValue != NO_VALUE ? node.bestValue : node.alpha;
}

}  // namespace

// Row p of the PvTable becomes this move followed by row p + 1.
void ExtendVariation(int p, int x, int y) {
  MoveEntry* row = Search.PvTable[p];
  const MoveEntry* child = Search.PvTable[p + 1];
  int length = child[0].score;
  if (length > MAX_PLY - 2 - p) length = MAX_PLY - 2 - p;
  if (length < 0) length = 0;
  row[1] = {0, static_cast<int16_t>(x), static_cast<int16_t>(y)};
  std::memcpy(row + 2, child + 1, sizeof(MoveEntry) * static_cast<size_t>(length));
  row[0].score = length + 1;
}

void ClearSearchState() {
  std::memset(Search.VisitStamp, 0, sizeof Search.VisitStamp);
  std::memset(Search.SlotCounter, 0, sizeof Search.SlotCounter);
}

namespace {

// The node search; with Cuts, shallow null-window nodes may end on their
// static evaluation.
template <bool Cuts>
int SearchNodeOf(int depth, int alpha, int beta, int side, int credit) {
  const int p = Search.RootDepth - depth;
  if (p < 0 || p >= MAX_PLY) return 0;  // not a node of this iteration
  Search.PvTable[p][0].score = 0;
  Search.PvTable[p][1] = {0, -1, -1};
  if constexpr (Cuts) Search.CutEval[p] = NO_VALUE;

  Search.NodeCounter++;
  if ((Search.NodeCounter & 1023) == 0 && SearchLimitReached()) {
    Search.AbortFlag = 1;
    return 0;
  }
  const int opp = Opponent(side);
  if (Board.FivePoints[side - 1].rows != 0) return WIN_SCORE + depth;
  const bool forced = Board.FivePoints[opp - 1].rows != 0;
  if (!forced && OpenFourWins(side)) return WIN_SCORE + depth;

  // Extensions could carry a line to the end of the per-ply buffers.
  if (p > LAST_INNER_SLOT) return Evaluate(depth, side);

  const bool root = depth == Search.RootDepth;
  const bool nullWindow = alpha + 1 == beta;
  const int tableDepth = depth + credit / 2;
  Point provisional = NO_POINT;
  if (!forced) {
    if (!root) {
      if (nullWindow) {
        int mx[3] = {-1, -1, -1};
        int my[3] = {-1, -1, -1};
        const int v = TransProbe(tableDepth, alpha, beta, side, mx, my, 1);
        if (v != NO_ENTRY) return v;
        if (mx[0] != -1) provisional = {mx[0], my[0]};
      }
      const int r = ThreatSearch(depth, side, 0, 0);
      if (Search.AbortFlag) return 0;
      if (r > 0) {
        const int v = r + depth - PLY_BUDGET;
        TransStore(tableDepth, v, BOUND_EXACT, side, NO_POINT, NO_POINT, NO_POINT);
        return v;
      }
    }
    const bool leaf = depth + 2 * (credit / 4) <= 0;
    if constexpr (Cuts) {
      if (!root && !leaf) {
        const int v = StaticCut(depth, tableDepth, alpha, beta, side);
        if (v != NO_VALUE) return v;
      }
    }
    if (leaf) {
      const int v = Evaluate(depth, side);
      TransStore(tableDepth, v, BOUND_EXACT, side, NO_POINT, NO_POINT, NO_POINT);
      return v;
    }
  }

  Search.InteriorNodeCount++;
  Search.SlotCounter[p]++;
  NodeState node;
  node.depth = depth;
  node.alpha = alpha;
  node.beta = beta;
  node.side = side;
  node.credit = credit;
  node.slot = p;
  node.tableDepth = tableDepth;
  node.nullWindow = nullWindow;
  node.root = root;
  node.phase = forced ? PHASE_FORCED_BLOCK : 0;
  node.taken = 0;
  node.restrictHot = false;
  node.count = 0;
  node.list = Eval.PlyMoveList[p];
  node.searched = 0;
  for (int k = 0; k < 3; k++) {
    node.bestPoint[k] = NO_POINT;
    node.bestRank[k] = NO_VALUE;
  }
  node.bestPoint[0] = provisional;
  node.bestValue = NO_VALUE;
  node.bound = BOUND_UPPER;
  node.nonLosing = 0;
  node.eval = NO_VALUE;
  node.cautionMultiplier = 1.0;
  node.cautionReady = false;
  node.cuts = Cuts;

  for (;;) {
    int value = 0;
    const GenResult gen = GenerateMoves(node, &value);
    if (gen == GEN_RETURN) return value;
    if (gen == GEN_END) break;
    const LoopResult loop = SearchList<Cuts>(node, &value);
    if (loop == LOOP_RETURN) return value;
    if (loop == LOOP_STOP) break;
    node.phase++;
  }
  return EndOfNode(node);
}

}  // namespace

int SearchNode(int depth, int alpha, int beta, int side, int credit) {
  return SearchNodeOf<false>(depth, alpha, beta, side, credit);
}

int SearchNodeWithCuts(int depth, int alpha, int beta, int side, int credit) {
  return SearchNodeOf<true>(depth, alpha, beta, side, credit);
}
