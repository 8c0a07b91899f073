// The think driver: picks the side to move and the time budget, chooses
// between the opening move, the forced-move shortcuts and the search path,
// prepares the search path, reports the analysis and plays the move.
#include "driver/think.h"

#include "board/pattern_board.h"
#include "driver/deepen.h"
#include "driver/pvs_deepen.h"
#include "driver/report.h"
#include "driver/table_setup.h"
#include "eval/evaluate.h"
#include "eval/threat_lists.h"
#include "rules/forbidden.h"
#include "search/control.h"
#include "search/parallel.h"
#include "search/search.h"
#include "shell/game_record.h"
#include "output.h"
#include "shell/settings.h"
#include "shell/worker.h"
#include "threat/threat_table.h"

namespace {

// Scratch list for the shortcuts (never used while a search runs).
MoveEntry ShortcutList[PLY_LIST_SIZE];

// Extra elapsed time charged to the first think that builds the board.
constexpr int FIRST_BUILD_CHARGE_MS = 200;

// Blocked, or marked on the board: the record is empty, so any cell that is
// not EMPTY holds a mark (or, on a board not yet built, an earlier game's
// stone, which counts for nothing).
bool ClosedToOpening(int x, int y) { return IsBlocked(x, y) || Board.cells[x][y] == BLOCKED; }

// The centre, or the open point nearest to it (first in scan order among
// equals); (-1, -1) when every point is blocked or marked.
void PickOpeningMove() {
  const int n = BoardSize;
  const int m = n / 2;
  BestMove = {m, m};
  if (!ClosedToOpening(m, m)) return;
  BestMove = NO_POINT;
  int best = 2 * (m + 1);
  for (int x = 0; x < n; x++)
    for (int y = 0; y < n; y++) {
      if (ClosedToOpening(x, y)) continue;
      const int dist = (x > m ? x - m : m - x) + (y > m ? y - m : m - y);
      if (dist < best) {
        best = dist;
        BestMove = {x, y};
      }
    }
}

const char* RuleName(int rule) {
  if (rule == RULE_FREESTYLE) return "Gomoku (Freestyle)";
  if (rule == RULE_STANDARD) return "Gomoku (Standard)";
  return "Renju";
}

// Records and writes the chosen move; a move that cannot be played is
// written after an error line and not recorded.
void PlayBestMove() {
  const int x = BestMove.x, y = BestMove.y;
  const bool playable = InRange(x, y) && (BuiltRule == -1 || Board.cells[x][y] == EMPTY);
  if (!playable) {
    WriteReply("ERROR my move [%d,%d]", x, y);
  } else {
    // RecordMove writes its own error line when it refuses (full record,
    // or a point already in the record of an unbuilt board).
    RecordMove(x, y, true);
  }
  WriteReply("%d,%d", x, y);
}

}  // namespace

void HandSearchLimits() {
  Limits.maxNode = Get(Settings.max_node);
  Limits.cautionFactor = Get(Settings.caution_factor);
  Limits.showDetail = Get(Settings.show_detail);
  Limits.stoneCount = GameRecord.count;
  Limits.stop = &StopFlag;
}

void ResetThinkStatistics() {
  Search.NodeCounter = 0;
  Search.ThreatNodeCounter = 0;
  Search.InteriorNodeCount = 0;
  Search.SearchedMoveTotal = 0;
  Search.LowestRemainingDepth = 0;
}

// When no point qualifies for the fallback (every empty point blocked, or
// forbidden to Black), the previous think's move would still stand and be
// written as an occupied point. An empty point is always the better answer:
// the first unblocked one, else the first at all; the search may still
// replace it.
static void PickLastResortMove() {
  const int n = BoardSize;
  Point blocked = NO_POINT;
  for (int x = 0; x < n; x++)
    for (int y = 0; y < n; y++) {
      if (Board.cells[x][y] != EMPTY) continue;
      if (!IsBlocked(x, y)) {
        BestMove = {x, y};
        return;
      }
      if (blocked.x < 0) blocked = {x, y};
    }
  if (blocked.x >= 0) BestMove = blocked;
}

int PrepareSearch(int side) {
  SearchStart = NowMs();
  Search.AbortFlag = 0;
  const int rule = EffectiveRule(Get(Settings.rule));
  if (rule != BuiltRule) {
    WriteReply("MESSAGE Rule %s", RuleName(rule));
    RebuildPatternBoard();
    if (FirstBuildPending) {
      SearchStart -= FIRST_BUILD_CHARGE_MS;
      FirstBuildPending = false;
    }
  }
  TableAge = GameRecord.count;
  SetUpTables(Get(Settings.hash_size), Get(Settings.max_memory), SearchThreadsFor(Get(Settings.thread_num)));
  const int result = PickFallbackMove(side);
  if (result != 0) PickLastResortMove();
  return result;
}

void Think() {
  const int side = (GameRecord.count % 2) + 1;
  ResetThinkStatistics();
  {
    const int32_t turn = Get(Settings.timeout_turn);
    const int32_t share = Get(Settings.time_left) / 16;
    TimeBudget = turn < share ? turn : share;
  }

  bool search = false;
  if (GameRecord.count == 0) {
    PickOpeningMove();
  } else if (BuiltRule == -1) {
    search = true;
  } else if (static_cast<int64_t>(LastResult) - Search.RootDepth >= WIN_SCORE) {
    search = !PlayWinningThreat(side);
  } else {
    const int fives = BlockForcedFive(side);
    if (fives >= 2) LastResult = -WIN_SCORE;
    search = fives == 0;
  }

  if (search) {
    const int value = PrepareSearch(side);
    DeepenSelectedSearch(side, value);
    TablesIdle();
  } else {
    SearchStart = 0;  // no search: the report shows no elapsed time
  }

  WriteThinkReport();
  PlayBestMove();
}

void DeepenSelectedSearch(int side, int value) {
  const int mode = Get(Settings.search_mode);
  if (mode == 1)
    DeepenSearchTimed(side, value);
  else if (mode == 2)
    DeepenSearchPvs(side, value);
  else
    DeepenSearch(side, value);
}

int PickFallbackMove(int side) {
  const int opp = Opponent(side);
  const int n = BoardSize;
  const bool renju = Rule == RULE_RENJU;
  int best = NO_VALUE;
  for (int x = 0; x < n; x++)
    for (int y = 0; y < n; y++) {
      if (Board.cells[x][y] != EMPTY || IsBlocked(x, y)) continue;
      if (renju && side == BLACK && IsForbidden(x, y)) continue;
      makeMove(x, y, side);
      int score;
      if (Board.FivePoints[opp - 1].rows != 0) {
        score = -(WIN_SCORE - 1);
      } else if (Board.FivePoints[side - 1].rows != 0 || Board.OpenFourPoints[opp - 1].rows == 0) {
        score = -Evaluate(0, opp);
      } else {
        // The opponent's open four wins, unless it is Black's under Renju
        // and its first point is forbidden.
        score = -(WIN_SCORE - 1);
        int fx, fy;
        if (renju && opp == BLACK && FirstPoint(Board.OpenFourPoints[opp - 1], &fx, &fy) &&
            IsForbidden(fx, fy))
          score = -Evaluate(0, opp);
      }
      unmakeMove(x, y, side);
      if (score > best) {
        best = score;
        BestMove = {x, y};
      }
    }
  return best != NO_VALUE ? 0 : 1;
}

// Black's open four under Renju wins only when its point is allowed; like
// the search's own test, only the first point is tried. Marked points are
// left out: no stone may go there.
bool PlayWinningThreat(int side) {
  if (KeepEmptyPoints(ShortcutList, ListFivePoints(ShortcutList, side)) == 0) {
    if (KeepEmptyPoints(ShortcutList, ListOpenFourPoints(ShortcutList, side)) == 0) return false;
    if (ForbiddenFor(ShortcutList[0].x, ShortcutList[0].y, side)) return false;
  }
  BestMove = {ShortcutList[0].x, ShortcutList[0].y};
  return true;
}

// A block that Renju forbids to Black is no move at all: the search path
// then answers with a legal move (the position is lost either way). A marked
// five point is no threat to block.
int BlockForcedFive(int side) {
  if (Board.FivePoints[side - 1].rows != 0) return 0;
  const int count = KeepEmptyPoints(ShortcutList, ListFivePoints(ShortcutList, Opponent(side)));
  if (count == 0) return 0;
  if (ForbiddenFor(ShortcutList[0].x, ShortcutList[0].y, side)) return 0;
  BestMove = {ShortcutList[0].x, ShortcutList[0].y};
  return count;
}
