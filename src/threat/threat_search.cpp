// The threat-space search: proves wins by continuous fours (the attacker plays
// only fours, the defender only the blocks of the five), with its own table.
#include "threat/threat_search.h"

#include <algorithm>

#include "board/pattern_board.h"
#include "eval/threat_count.h"
#include "eval/threat_lists.h"
#include "move_sort.h"
#include "rules/forbidden.h"
#include "search/control.h"
#include "threat/threat_table.h"

namespace {

// The side to move must stop opp's five. Returns the node's value.
int DefendFour(MoveEntry* list, int remaining, int side, int ply, int h) {
  const int opp = Opponent(side);
  const int listed = ListFivePoints(list, opp);
  int n = listed;
  int mx, my;
  for (int j = 0; j < n;) {
    const int x = list[j].x, y = list[j].y;
    if (Board.cells[x][y] != EMPTY || ForbiddenFor(x, y, side)) {
      list[j] = list[n - 1];  // a marked point, or Black may not block here
      n--;
      continue;
    }
    const int e = ThreatProbe(0, h - 1, opp, hashAfterMove(x, y, side), &mx, &my);
    if (e != NO_ENTRY && -e >= 0) {  // this block is known to hold
      ThreatStore(-e, h, 1, side, x, y);
      return -e;
    }
    const int b = Board.pointInfo[x][y].PointValue[0];
    const int w = Board.pointInfo[x][y].PointValue[1];
    list[j].score = -(std::max(b, w) + std::min(b, w) / 2);
    j++;
  }
  if (n == 0) {
    // With no five point at all the "four" threatens nothing; with every
    // block forbidden to Black (or marked), the five counts as made next: a loss.
    const int value = listed == 0 ? 0 : ply - (WIN_SCORE + PLY_BUDGET - 2);
    ThreatStore(value, h, 1, side, -1, -1);
    return value;
  }
  SortByScore(list, n);
  int result = 0;
  for (int j = 0; j < n; j++) {
    const int x = list[j].x, y = list[j].y;
    makeMoveLight(x, y, side);
    const int v = ThreatSearch(remaining - 1, opp, 0, ply + 1);
    unmakeMoveLight(x, y, side);
    if (Search.AbortFlag) return 0;
    result = -v;
    if (result >= 0) {  // the attacker proved nothing after this block
      ThreatStore(result, h, 1, side, x, y);
      return result;
    }
  }
  ThreatStore(result, h, 1, side, -1, -1);  // every block loses
  return result;
}

// The side to move tries its fours. Returns a win value or 0.
int AttackWithFours(MoveEntry* list, int remaining, int side, int ply, int h) {
  const int opp = Opponent(side);
  const int n = ListFourPoints(list, side);
  int mx, my;
  for (int j = 0; j < n; j++) {
    const int x = list[j].x, y = list[j].y;
    if (Board.cells[x][y] != EMPTY) {  // a marked point: the lines see it empty, no stone may go there
      list[j].score = PRUNED_SCORE;
      continue;
    }
    const PointInfo& info = Board.pointInfo[x][y];
    const int w = info.ShapeWeightSum[side - 1];
    const int wOpp = info.ShapeWeightSum[opp - 1];
    if (w < 262) {
      int k = 0;
      for (int d = 0; d < 4; d++) k += Board.lineShape[d][x][y].shape[opp - 1] >= 3;
      if (k < 2 && wOpp < 46) {  // a bare four where the defender loses little
        list[j].score = PRUNED_SCORE;
        continue;
      }
    }
    if (ForbiddenFor(x, y, side)) {
      list[j].score = PRUNED_SCORE;
      continue;
    }
    const int q = ThreatNeighbourCount(x, y, side);
    if (q <= 2 && w < 279) {
      list[j].score = PRUNED_SCORE;
      continue;
    }
    const int g = ThreatProbe(1, h - 1, opp, hashAfterMove(x, y, side), &mx, &my);
    if (g != NO_ENTRY && -g > 0) {  // this four is known to win
      ThreatStore(-g, h, 0, side, x, y);
      return -g;
    }
    list[j].score = -(64 * q + wOpp / 2 + w);
  }
  SortByScore(list, n);
  for (int j = 0; j < n; j++) {
    if (list[j].score == PRUNED_SCORE) break;  // the rest is pruned too
    const int x = list[j].x, y = list[j].y;
    makeMoveLight(x, y, side);
    const int v = ThreatSearch(remaining - 1, opp, 1, ply + 1);
    unmakeMoveLight(x, y, side);
    if (Search.AbortFlag) return 0;
    if (-v > 0) {
      ThreatStore(-v, h, 0, side, x, y);
      return -v;
    }
  }
  ThreatStore(0, h, 0, side, -1, -1);
  return 0;
}

}  // namespace

int ImmediateWin(int h, int side) {
  const int opp = Opponent(side);
  if (Board.FivePoints[side - 1].rows != 0) return WIN_SCORE + h;
  if (Board.FivePoints[opp - 1].rows != 0) return 0;  // side must block first
  const PointSet& openFours = Board.OpenFourPoints[side - 1];
  if (openFours.rows == 0) return 0;
  if (Rule != RULE_RENJU || side == WHITE) return WIN_SCORE + h;
  // Black under Renju: only its first open-four point is tested.
  int x, y;
  FirstPoint(openFours, &x, &y);
  return IsForbidden(x, y) ? 0 : WIN_SCORE + h;
}

int ThreatSearch(int remaining, int side, int attack, int ply) {
  Search.NodeCounter++;
  Search.ThreatNodeCounter++;
  if (remaining < Search.LowestRemainingDepth) Search.LowestRemainingDepth = remaining;
  if ((Search.NodeCounter & 1023) == 0 && SearchLimitReached()) {
    Search.AbortFlag = 1;
    return 0;
  }
  const int h = PLY_BUDGET - ply;
  const int r = ImmediateWin(h, side);
  if (r != 0) return r;
  int mx, my;
  const int known = ThreatProbe(attack, h, side, Board.positionHash, &mx, &my);
  if (known != NO_ENTRY) return known;
  if (ply >= PLY_BUDGET) return 0;
  // The per-ply buffers end at MAX_PLY: a line that would reach past them
  // proves nothing.
  const int slot = Search.RootDepth - remaining;
  if (slot < 0 || slot >= MAX_PLY) return 0;
  MoveEntry* list = Eval.PlyMoveList[slot];
  return attack ? DefendFour(list, remaining, side, ply, h) : AttackWithFours(list, remaining, side, ply, h);
}
