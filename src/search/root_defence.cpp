// The check of a root move against the opponent's proven wins.
#include "search/root_defence.h"

#include "board/pattern_board.h"
#include "search/thread_state.h"
#include "search/three_search.h"
#include "threat/threat_search.h"

bool OpponentWinsAfter(int side, Point move, int64_t budget) {
  if (!Playable(move) || Search.RootDepth < 1) return false;
  const int opp = Opponent(side);
  makeMove(move.x, move.y, side);
  // A five left to the opponent comes before any four of the side's own.
  bool wins = Board.FivePoints[opp - 1].rows != 0;
  if (!wins && Board.FivePoints[side - 1].rows == 0) {
    // The opponent's position lies one ply below the root.
    const int depth = Search.RootDepth - 1;
    wins = ImmediateWin(PLY_BUDGET, opp) != 0 || ThreatSearch(depth, opp, 0, 0) > 0;
    if (!wins && !Search.AbortFlag) wins = ThreeSearch(depth, opp, ROOT_THREE_ATTACKS, budget).value > 0;
  }
  unmakeMove(move.x, move.y, side);
  return wins && !Search.AbortFlag;
}
