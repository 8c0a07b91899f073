// Iterative deepening of the principal-variation search: depth 1, 2, 3, ...
// each searched first within a window around the last value, widened when
// the value falls outside; the time manager decides whether another
// iteration starts, and the searches stop at its hard limit.
#include "driver/pvs_deepen.h"

#include <cstring>

#include "board/pattern_board.h"
#include "driver/deepen.h"
#include "driver/report.h"
#include "driver/think.h"
#include "driver/time_manager.h"
#include "search/control.h"
#include "search/parallel.h"
#include "search/pvs_search.h"
#include "search/pvs_state.h"
#include "search/search.h"
#include "shell/game_record.h"
#include "shell/settings.h"

namespace {

constexpr int ASPIRATION_DEPTH = 5;
constexpr int ASPIRATION_WINDOW = 60;
// Wider windows than this are searched as the full window.
constexpr int ASPIRATION_LIMIT = 2000;

// The value in the report's scale: a decisive value counts its plies from
// the accepted depth, as the other search's values do.
int ReportValue(int v, int depth) {
  if (v >= MATE_BOUND) return WIN_SCORE + depth - (PvsWinAt(0) - v);
  if (v <= -MATE_BOUND) return -(WIN_SCORE + depth - (PvsWinAt(0) + v));
  return v;
}

}  // namespace

void DeepenSearchPvs(int side, int value) {
  HandSearchLimits();
  SetSearchThreads(Get(Settings.thread_num));
  PvsNewSearch();
  const TimePlan plan = PlanMove(Get(Settings.timeout_turn), Get(Settings.time_left), GameRecord.count);
  TimeBudget = static_cast<int32_t>(plan.maximum);
  const int maxDepth = Get(Settings.max_depth) < PVS_MAX_PLY - 8 ? Get(Settings.max_depth) : PVS_MAX_PLY - 8;

  int accepted = 0;  // depth of the accepted result
  IterationRecord record;
  bool immediateWin = false;
  for (int d = 1; d <= maxDepth; d++) {
    // A node limit of 0 or below (but -1) answers with the one-move look-ahead.
    if (NodeLimitBars()) break;
    if (d > 1 && TimeBarsIteration(plan, record, d)) break;
    AnnounceIteration(d);
    if (d == 2) StartHelpers(side, SEARCH_MODE_PVS);
    const int64_t iterationStart = NowMs();
    const Point previous = BestMove;

    int delta = ASPIRATION_WINDOW;
    int alpha = -ROOT_WINDOW, beta = ROOT_WINDOW;
    const int last = record.last;
    if (d >= ASPIRATION_DEPTH && record.haveLast && !IsDecisive(last)) {
      alpha = last - delta;
      beta = last + delta;
    }
    PvsRootResult r;
    for (;;) {
      r = PvsSearchRoot(d, alpha, beta, side);
      if (!r.complete) break;
      if (r.value <= alpha && alpha > -ROOT_WINDOW) {
        beta = (alpha + beta) / 2;
        delta *= 2;
        alpha = delta > ASPIRATION_LIMIT ? -ROOT_WINDOW : last - delta;
        BestMove = previous;  // a failed-low window chose nothing
      } else if (r.value >= beta && beta < ROOT_WINDOW) {
        delta *= 2;
        beta = delta > ASPIRATION_LIMIT ? ROOT_WINDOW : last + delta;
      } else {
        break;
      }
    }
    record.rootMoves = r.rootMoves;
    if (r.value >= PvsWinAt(0) && r.complete) {  // a five or a playable open four now
      immediateWin = true;
      value = r.value;
      accepted = d;
      break;
    }
    if (!r.complete) {
      // A stopped iteration counts when its root chose a move within the window.
      if (r.hasMove && Playable(BestMove)) {
        value = r.value;
        accepted = d;
        std::memcpy(RootLine, Search.PvTable[0], sizeof RootLine);
        WriteIterationLine(d, value, true);
      } else {
        BestMove = previous;
      }
      break;
    }
    if (!Playable(BestMove)) BestMove = previous;
    const bool changed = previous.x != BestMove.x || previous.y != BestMove.y;
    value = r.value;
    accepted = d;
    std::memcpy(RootLine, Search.PvTable[0], sizeof RootLine);
    WriteIterationLine(d, r.value, false);
    record.Completed(r.value, changed && d > 1, NowMs() - iterationStart);
    if (r.value >= MATE_BOUND) break;  // a proven win: nothing better to find
  }
  StopHelpers();
  Search.RootDepth = accepted;
  LastResult = ReportValue(value, accepted);
  if (immediateWin) {
    PickRootWin(side);
    LastResult = WIN_SCORE + accepted;
  }
  SearchStart = NowMs() - SearchStart;
}
