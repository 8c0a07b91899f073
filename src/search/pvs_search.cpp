// The principal-variation search: node entry (limits, immediate wins, table
// cut-offs, the threat search, leaves), pruning before and during the move
// loop, reductions, and the bookkeeping of killers, history and the
// principal variation.
#include "search/pvs_search.h"

#include <cmath>
#include <cstring>

#include "board/pattern_board.h"
#include "eval/evaluate.h"
#include "search/control.h"
#include "search/pvs_moves.h"
#include "search/pvs_state.h"
#include "search/pvs_table.h"
#include "search/search.h"
#include "search/trans_table.h"
#include "threat/threat_search.h"

namespace {

// Reductions by depth and move number.
struct ReductionTable {
  int8_t r[64][64];
  ReductionTable() {
    for (int d = 0; d < 64; d++)
      for (int m = 0; m < 64; m++)
        r[d][m] = static_cast<int8_t>(d == 0 || m == 0 ? 0 : 0.5 + std::log(d) * std::log(m) / 2.0);
  }
};
const ReductionTable REDUCTION;

inline int Reduction(int depth, int moveNumber) {
  return REDUCTION.r[depth < 63 ? depth : 63][moveNumber < 63 ? moveNumber : 63];
}

// Moves a shallow cut-off node searches before it drops the quiet ones.
inline int MoveCountLimit(int depth, bool improving) {
  return (4 + (depth - 1) * (depth - 1)) * (improving ? 3 : 2) / 2;
}

constexpr int LMP_DEPTH = 4;
constexpr int PRUNING_DEPTH = 4;  // the deepest node that the pruning below looks at
constexpr int FUTILITY_DEPTH = 2;
constexpr int FUTILITY_MARGIN = 180;
constexpr int REVERSE_FUTILITY_DEPTH = 3;
constexpr int REVERSE_FUTILITY_MARGIN = 140;

inline int ScratchSlot(int ply) { return Search.RootDepth - ply; }

void AddHistory(int side, int x, int y, int bonus) {
  int32_t& h = Pvs.History[side - 1][x][y];
  const int magnitude = bonus < 0 ? -bonus : bonus;
  h += bonus - static_cast<int32_t>(static_cast<int64_t>(h) * magnitude / 65536);
}

void AddKiller(int ply, int x, int y) {
  Point* k = Pvs.Killer[ply];
  if (k[0].x == x && k[0].y == y) return;
  k[1] = k[0];
  k[0] = {x, y};
}

struct RootState {
  bool hasMove;
  int value;  // of the move chosen last
  int rootMoves;
};
thread_local RootState Root;

int Node(int ply, int depth, int alpha, int beta, int side, bool cutNode) {
  Search.PvTable[ply][0].score = 0;
  Search.PvTable[ply][1] = {0, -1, -1};
  Search.NodeCounter++;
  if ((Search.NodeCounter & 1023) == 0 && SearchLimitReached()) {
    Search.AbortFlag = 1;
    return 0;
  }
  const bool root = ply == 0;
  const bool pvNode = beta - alpha > 1;
  const int opp = Opponent(side);
  const int height = PLY_BUDGET - ply;

  const int now = ImmediateWin(height, side);
  if (now != 0) return now;
  const bool forced = Board.FivePoints[opp - 1].rows != 0;

  if (!root) {
    // No line from here can do better than a win two plies on, or worse
    // than a loss on the next ply.
    const int best = WIN_SCORE + height - 2, worst = -(WIN_SCORE + height - 1);
    if (alpha < worst) alpha = worst;
    if (beta > best) beta = best;
    if (alpha >= beta) return alpha;
  }
  if (ply >= PVS_MAX_PLY) return Evaluate(ScratchSlot(ply), side);
  if (Limits.stoneCount + ply >= BoardSize * BoardSize) return 0;  // the board is full

  const PvsTableHit hit = PvsProbe(ply, side);
  Point tableMove = hit.found && Playable(hit.move) ? hit.move : NO_POINT;
  if (!pvNode && hit.found) {
    if (hit.hasLower && hit.lower >= beta && (hit.depth >= depth || hit.lower >= MATE_BOUND)) return hit.lower;
    if (hit.hasUpper && hit.upper <= alpha && (hit.depth >= depth || hit.upper <= -MATE_BOUND)) return hit.upper;
  }

  int eval = NO_VALUE;
  // An open three against us is answered before the line is judged.
  const int anchor = forced ? -1 : PvsOpenThreeAnchor(opp, Pvs.MoveList[ply]);
  const bool oppThreat = anchor >= 0;
  if (!forced) {
    if (!root) {
      const int r = ThreatSearch(ScratchSlot(ply), side, 0, 0);
      if (Search.AbortFlag) return 0;
      if (r > 0) {
        const int v = r - PLY_BUDGET + height;
        PvsStore(ply, depth, v, BOUND_EXACT, side, NO_POINT);
        return v;
      }
    }
    // The static evaluation is needed at leaves and where the pruning reads it.
    if (depth <= PRUNING_DEPTH) eval = Evaluate(ScratchSlot(ply), side);
    if (depth <= 0 && !oppThreat) return eval;
  }
  Pvs.StaticEval[ply] = eval;
  const bool improving =
      ply >= 2 && eval != NO_VALUE && Pvs.StaticEval[ply - 2] != NO_VALUE && eval > Pvs.StaticEval[ply - 2];

  // Far ahead at a shallow cut-off node, with no open three against us.
  if (!pvNode && !forced && !oppThreat && depth <= REVERSE_FUTILITY_DEPTH && !IsDecisive(beta) &&
      eval - REVERSE_FUTILITY_MARGIN * depth >= beta)
    return eval;

  Search.InteriorNodeCount++;
  const PvsMoveList list = GeneratePvsMoves(Pvs.MoveList[ply], side, ply, tableMove, anchor);
  if (root) Root.rootMoves = list.count;
  if (list.count == 0) {
    // No move at all (a block forbidden to Black): the opponent wins next.
    const int v = -(WIN_SCORE + height - 1);
    return v;
  }
  const bool tactical = list.kind != PVS_LIST_ALL;

  int bestValue = NO_VALUE;
  Point bestMove = NO_POINT;
  int bound = BOUND_UPPER;
  int searched = 0;
  Point tried[64];
  int triedQuiet = 0;
  for (int i = 0; i < list.count; i++) {
    const int x = list.moves[i].x, y = list.moves[i].y;
    const bool isTableMove = x == tableMove.x && y == tableMove.y;
    const bool quiet = !tactical && !isTableMove && PvsQuietMove(x, y, side);
    if (!root && !pvNode && quiet && bestValue > -MATE_BOUND) {
      if (depth <= LMP_DEPTH && searched >= MoveCountLimit(depth, improving)) continue;
      if (depth <= FUTILITY_DEPTH && eval + FUTILITY_MARGIN * depth <= alpha) continue;
    }
    // A forced block costs no depth: the line goes on until something is decided.
    int newDepth = list.kind == PVS_LIST_FORCED ? depth : depth - 1;
    // The answers to an open three cost no depth either.
    if (list.kind == PVS_LIST_DEFENCE) newDepth = depth < 0 ? 0 : depth;
    makeMove(x, y, side);
    int value;
    if (searched == 0) {
      value = -Node(ply + 1, newDepth, -beta, -alpha, opp, !pvNode && !cutNode);
    } else {
      int r = 0;
      if (depth >= 3 && quiet && searched >= (pvNode ? 3 : 1)) {
        r = Reduction(depth, searched);
        if (pvNode) r--;
        if (cutNode) r++;
        if (!improving) r++;
        if (r < 0) r = 0;
        if (r > newDepth - 1) r = newDepth - 1 > 0 ? newDepth - 1 : 0;
      }
      value = -Node(ply + 1, newDepth - r, -alpha - 1, -alpha, opp, true);
      if (value > alpha && r > 0 && !Search.AbortFlag)
        value = -Node(ply + 1, newDepth, -alpha - 1, -alpha, opp, !cutNode);
      if (value > alpha && value < beta && pvNode && !Search.AbortFlag)
        value = -Node(ply + 1, newDepth, -beta, -alpha, opp, false);
    }
    unmakeMove(x, y, side);
    if (Search.AbortFlag) return 0;
    searched++;
    if (value > bestValue) {
      bestValue = value;
      if (value > alpha) {
        bestMove = {x, y};
        if (root) {
          BestMove = bestMove;
          Root.hasMove = true;
          Root.value = value;
        }
        if (value >= beta) {
          if (quiet) {
            AddKiller(ply, x, y);
            AddHistory(side, x, y, depth * depth * 16);
            for (int k = 0; k < triedQuiet; k++) AddHistory(side, tried[k].x, tried[k].y, -depth * depth * 16);
          }
          Search.SearchedMoveTotal += searched;
          PvsStore(ply, depth, value, BOUND_LOWER, side, bestMove);
          return value;
        }
        alpha = value;
        bound = BOUND_EXACT;
        ExtendVariation(ply, x, y);
      }
    }
    if (quiet && triedQuiet < 64) tried[triedQuiet++] = {x, y};
  }
  Search.SearchedMoveTotal += searched;
  if (bestValue == NO_VALUE) return alpha;  // every move was pruned
  PvsStore(ply, depth, bestValue, bound, side, bestMove);
  return bestValue;
}

}  // namespace

void PvsNewSearch() {
  for (auto& k : Pvs.Killer) k[0] = k[1] = NO_POINT;
  std::memset(Pvs.History, 0, sizeof Pvs.History);
}

PvsRootResult PvsSearchRoot(int depth, int alpha, int beta, int side) {
  Search.RootDepth = depth;
  Root.hasMove = false;
  Root.rootMoves = 0;
  int v = Node(0, depth, alpha, beta, side, false);
  // A stopped root returns nothing of its own: its value is the chosen move's.
  if (Search.AbortFlag != 0 && Root.hasMove) v = Root.value;
  return {v, Search.AbortFlag == 0, Root.hasMove, Root.rootMoves};
}
