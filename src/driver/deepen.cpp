// Iterative deepening: runs the main search at depth 1, 2, 3, ... under the
// time, node, depth, capacity and stop limits (the timed search within a
// window around the last value, its choices checked against the opponent's
// proven wins), accepts results, and leaves the value, depth, principal
// variation and move of the accepted iteration.
#include "driver/deepen.h"

#include <cstring>

#include "board/pattern_board.h"
#include "driver/aspiration.h"
#include "driver/report.h"
#include "driver/think.h"
#include "eval/threat_lists.h"
#include "search/control.h"
#include "search/parallel.h"
#include "search/root_defence.h"
#include "search/search.h"
#include "search/three_search.h"
#include "shell/game_record.h"
#include "shell/settings.h"

namespace {

// max_node values from this one up switch the deepening's node test off.
constexpr int32_t NODE_TEST_OFF = 1000000000;

// True when no further iteration may start (the tests made before each one).
bool IterationBarred(int d) {
  const int32_t maxNode = Limits.maxNode;
  bool skipNodeTest = false;
  if (d > 1) {
    const bool spent = 4 * (NowMs() - SearchStart) >= TimeBudget ||
                       GameRecord.count + d > BoardSize * BoardSize || SearchStopRequested();
    if (spent) {
      if (maxNode != -1 || SearchStopRequested()) return true;
      skipNodeTest = true;  // thinking until stopped
    }
  }
  if (!skipNodeTest && maxNode != -1 && maxNode < NODE_TEST_OFF) {
    if (4 * static_cast<int64_t>(TotalNodes() / 1024) >= maxNode) return true;
  }
  if (d > Get(Settings.max_depth)) return true;
  return d > MAX_ITERATION_DEPTH;
}

// Takes the iteration's value and line; a root that had no move to play
// (for example a forced block forbidden under Renju) leaves no point, and
// the previous choice stands.
void Accept(int v, int* value, Point previous) {
  *value = v;
  std::memcpy(RootLine, Search.PvTable[0], sizeof RootLine);
  if (!Playable(BestMove)) BestMove = previous;
}

// Plays a win by threats of three found at the root after the first
// iteration: its move, its value at that depth, and a line of that move.
void PlayThreeWin(const ThreeSearchResult& t, int* value) {
  BestMove = t.move;
  *value = t.value + 1 - PLY_BUDGET;
  RootLine[0].score = 1;
  RootLine[1] = {0, static_cast<int16_t>(t.move.x), static_cast<int16_t>(t.move.y)};
}

// The timed search looks once, after its first iteration, for a win by
// threats of three that its iterations may take long to reach, and plays it.
bool PlayRootThreeWin(int side, int* value) {
  const ThreeSearchResult t = RootThreeWin(side, ROOT_THREE_BUDGET);
  if (t.value <= 0) return false;
  PlayThreeWin(t, value);
  return true;
}

}  // namespace

bool NodeLimitBars() {
  const int32_t maxNode = Limits.maxNode;
  if (maxNode == -1 || maxNode >= NODE_TEST_OFF) return false;
  return 4 * static_cast<int64_t>(TotalNodes() / 1024) >= maxNode;
}

bool TimeBarsIteration(const TimePlan& plan, const IterationRecord& record, int d) {
  if (SearchStopRequested() || GameRecord.count + d > BoardSize * BoardSize) return true;
  if (Limits.maxNode == -1) return false;  // thinking until stopped
  return !StartAnotherIteration(plan, record.State(NowMs() - SearchStart));
}

void PickRootWin(int side) {
  MoveEntry* list = Eval.PlyMoveList[0];
  if (KeepEmptyPoints(list, ListFivePoints(list, side)) > 0 ||
      KeepEmptyPoints(list, ListOpenFourPoints(list, side)) > 0)
    BestMove = {list[0].x, list[0].y};
}

namespace {

// The timed deepening's plan and what it has learnt of its iterations.
struct IterationClock {
  TimePlan plan;
  IterationRecord record;
  int64_t iterationStart = 0;
};

// The root moves a think's check has passed: the root stays the same through
// the think, so none is looked at twice.
using CheckedChoices = RootMoveList<64>;

// A refuted iteration is searched again; the helpers start once, with the
// second, so no check may come before it.
static_assert(DEFENCE_CHECK_DEPTH > 2, "the second iteration runs once");

// Whether the choice of timed iteration d (value v) is to be checked.
bool ChoiceToCheck(int d, int v, const CheckedChoices& checked) {
  return d >= DEFENCE_CHECK_DEPTH && !IsDecisive(v) && !RefutedRoot.Full() && Playable(BestMove) &&
         !checked.Has(BestMove.x, BestMove.y);
}

// The tests before iteration d under the time manager.
bool TimedIterationBarred(const IterationClock& clock, int d) {
  if (NodeLimitBars()) return true;
  if (d > Get(Settings.max_depth) || d > MAX_ITERATION_DEPTH) return true;
  return d > 1 && TimeBarsIteration(clock.plan, clock.record, d);
}

// Depth 1, 2, 3, ... of the staged search. Without a clock the iterations
// stop as the staged search always has; with one, the time manager decides
// whether another starts, and the search stops at its hard limit.
void Deepen(int side, int value, IterationClock* clock) {
  HandSearchLimits();
  SetSearchThreads(Get(Settings.thread_num));
  if (clock != nullptr) TimeBudget = static_cast<int32_t>(clock->plan.maximum);
  // With helpers, the timed search's look is the first helper's, beside this
  // thread's iterations; it waits here for the second iteration.
  bool lookPending = false, lookHanded = false;
  CheckedChoices checked{};
  RefutedRoot.count = 0;
  for (int d = 1;; d++) {
    Search.RootDepth = d;
    if (clock == nullptr ? IterationBarred(d) : TimedIterationBarred(*clock, d)) {
      if (lookPending) {
        // No helpers will start: this thread looks itself, as with one.
        Search.RootDepth = 1;
        PlayRootThreeWin(side, &value);
        Search.RootDepth = d;
      }
      break;
    }
    // The helpers join from the second iteration on, so that the first one,
    // and the tests before it, see this thread's nodes alone.
    AnnounceIteration(d);
    if (d == 2) {
      StartHelpers(side, clock == nullptr ? SEARCH_MODE_STAGED : SEARCH_MODE_CUTS, lookPending);
      lookHanded = lookPending;
      lookPending = false;
    }
    Search.OnlyMoveFlag = 0;
    const Point previous = BestMove;
    if (clock != nullptr) clock->iterationStart = NowMs();
    // The timed search looks within a window around the last value first.
    RootWindow window = clock != nullptr ? RootWindow(d, value) : RootWindow();
    int v;
    do {
      v = SearchNodeCutsIf(clock != nullptr, d, window.Alpha(), window.Beta(), side, 0);
    } while (!Search.AbortFlag && window.Widen(v));
    if (Search.AbortFlag) {
      // Stopped by the helper's win, which is played below: the stopped
      // iteration is not reported.
      if (lookHanded && HelperWinPosted()) break;
      // A stopped window of the timed search counts only when its root chose
      // a move within it: one where every move searched failed low leaves
      // an empty line and a bound, and its first move is no choice.
      const bool usable = v != 0 && (clock == nullptr || Search.PvTable[0][0].score > 0);
      if (!usable) {
        // Nothing usable: the iteration is discarded. A window that failed
        // before the stop may have left a root with no move to play, and
        // one of the timed search that failed low a move it never chose.
        if (clock != nullptr || !Playable(BestMove)) BestMove = previous;
        break;
      }
      // A stopped iteration's new choice is checked with the stop lifted: the
      // look then ends at its first test of the limits (within 1,024
      // positions), so only a win found that quickly refutes it, and the
      // last iteration's choice stands in its place.
      if (clock != nullptr && ChoiceToCheck(d, v, checked)) {
        Search.AbortFlag = 0;
        const bool refuted = OpponentWinsAfter(side, BestMove, DEFENCE_CHECK_BUDGET);
        Search.AbortFlag = 1;
        if (refuted) {
          BestMove = previous;
          break;
        }
      }
      Accept(v, &value, previous);
      WriteIterationLine(d, v, true);
      Search.RootDepth = d + 1;
      break;
    }
    if (clock != nullptr && ChoiceToCheck(d, v, checked)) {
      if (OpponentWinsAfter(side, BestMove, DEFENCE_CHECK_BUDGET)) {
        // Refuted: the same depth again without this move.
        RefutedRoot.Add(BestMove);
        BestMove = previous;
        d--;
        continue;
      }
      if (!Search.AbortFlag) checked.Add(BestMove);
    }
    Accept(v, &value, previous);
    WriteIterationLine(d, v, false);
    if (Search.AbortFlag) {
      // A check stopped by a limit proved nothing; the iteration stands, and
      // no further one starts.
      Search.RootDepth = d + 1;
      break;
    }
    if (clock != nullptr) {
      const bool changed = previous.x != BestMove.x || previous.y != BestMove.y;
      clock->record.Completed(v, changed && d > 1, NowMs() - clock->iterationStart);
    }
    if (clock != nullptr && d == 1 && !IsDecisive(v)) {
      if (SearchThreads() > 1) {
        lookPending = true;
        continue;
      }
      // A look stopped by a limit ends the think as a stopped iteration would.
      if (PlayRootThreeWin(side, &value) || Search.AbortFlag) {
        Search.RootDepth = d + 1;
        break;
      }
    }
    if (IsDecisive(v) || (Search.OnlyMoveFlag && d >= 5)) {
      Search.RootDepth = d + 1;
      break;
    }
  }
  StopHelpers();
  RefutedRoot.count = 0;
  // A win the helper's look found stands unless this thread found one.
  ThreeSearchResult win;
  if (lookHanded && TakeHelperWin(&win) && value < MATE_BOUND) PlayThreeWin(win, &value);
  Search.RootDepth -= 1;
  LastResult = value;
  SearchStart = NowMs() - SearchStart;
  if (static_cast<int64_t>(value) - Search.RootDepth >= WIN_SCORE) PickRootWin(side);
}

}  // namespace

void DeepenSearch(int side, int value) { Deepen(side, value, nullptr); }

void DeepenSearchTimed(int side, int value) {
  IterationClock clock;
  clock.plan = PlanStagedMove(Get(Settings.timeout_turn), Get(Settings.time_left), GameRecord.count);
  Deepen(side, value, &clock);
}
