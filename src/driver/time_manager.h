// The time manager of the timed and the principal-variation searches: how
// long a move may take at most (the hard limit the searches stop at) and how
// long it should take, from the turn time, the time left in the match and the
// game so far; and whether another iteration is worth starting.
#pragma once
#include <cstdint>

struct TimePlan {
  int64_t optimum;  // ms the move should take when nothing is in doubt
  int64_t maximum;  // ms it may never exceed (the searches stop there)
  // An iteration stopped at the maximum still gives its best move so far (the
  // staged search), so one may start whenever the planned time allows; else
  // it starts only when it can be expected to end by the maximum.
  bool stoppedIterationCounts;
};

// turn: timeout_turn; left: time_left (the match time still ours); stones:
// stones on the board. Values of 0 or less leave no time at all.
// For the principal-variation search:
TimePlan PlanMove(int64_t turn, int64_t left, int stones);
// For the staged search under the time manager: a larger planned share.
TimePlan PlanStagedMove(int64_t turn, int64_t left, int stones);

// What the deepening knows when an iteration has ended.
struct IterationState {
  int64_t elapsed;       // ms since the search started
  int64_t lastDuration;  // ms the iteration took
  int bestChanges;       // changes of the best move in the last iterations (decayed)
  int valueDrop;         // how far the value fell from the iteration before (0 if it rose)
  int rootMoves;         // moves the root could play
};

// True when another iteration should start.
bool StartAnotherIteration(const TimePlan& plan, const IterationState& s);

// What a deepening under the time manager keeps of its completed iterations.
struct IterationRecord {
  int64_t lastDuration = 0;
  int bestChanges = 0;
  int valueDrop = 0;
  int rootMoves = 2;  // unknown until a search says: taken as a choice
  int last = 0;       // value of the last completed iteration
  bool haveLast = false;

  // After an iteration: its value, whether it changed the best move, and how
  // long it took.
  void Completed(int value, bool bestChanged, int64_t duration);
  IterationState State(int64_t elapsed) const { return {elapsed, lastDuration, bestChanges, valueDrop, rootMoves}; }
};
