// The time manager: the turn's share of the match time, a margin for the
// answer to reach the manager, and the rule for starting an iteration.
#include "driver/time_manager.h"

#include <cstdint>

namespace {

// Kept back from every limit for the answer to reach the manager.
constexpr int64_t MIN_MARGIN_MS = 30;
// A time_left of this much or more means the match has no clock.
constexpr int64_t UNLIMITED_MS = 100000000;
// The moves of its own a game is assumed to have left, at least.
constexpr int MIN_MOVES_TO_GO = 12;
// Against a match clock a move takes at most this many times its planned time.
constexpr int64_t MAX_OVER_OPTIMUM = 3;

int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }

// Planned share of the hard limit, in percent, when nothing is in doubt.
constexpr int PVS_SHARE = 55;
constexpr int STAGED_SHARE = 75;

TimePlan Plan(int64_t turn, int64_t left, int stones, int share, bool stoppedIterationCounts) {
  if (turn <= 0) return {0, 0, stoppedIterationCounts};
  // The settings are 32-bit; larger values mean the same as the largest.
  if (turn > INT32_MAX) turn = INT32_MAX;
  if (left > INT32_MAX) left = INT32_MAX;
  int64_t maximum = Max(turn - Max(MIN_MARGIN_MS, turn / 16), 0);
  int64_t optimum = maximum * share / 100;
  if (left < UNLIMITED_MS) {
    if (left <= 0) return {0, 0, stoppedIterationCounts};
    // A game lasts some 25 to 60 moves a side: plan for the rest of a long one.
    int movesToGo = 30 - stones / 4;
    if (movesToGo < MIN_MOVES_TO_GO) movesToGo = MIN_MOVES_TO_GO;
    const int64_t reserve = Min(left / 10, 3000);
    const int64_t usable = Max(left - reserve, 0);
    optimum = Min(optimum, usable / movesToGo);
    // When the clock is what limits the move, one move may take a few times
    // its share, not whatever the turn allows: an iteration started just
    // before the planned time would otherwise run on to the turn's limit.
    maximum = Min(Min(maximum, usable / 5), optimum * MAX_OVER_OPTIMUM);
  }
  if (maximum < 0) maximum = 0;
  if (optimum > maximum) optimum = maximum;
  return {optimum, maximum, stoppedIterationCounts};
}

}  // namespace

TimePlan PlanMove(int64_t turn, int64_t left, int stones) { return Plan(turn, left, stones, PVS_SHARE, false); }

TimePlan PlanStagedMove(int64_t turn, int64_t left, int stones) {
  return Plan(turn, left, stones, STAGED_SHARE, true);
}

bool StartAnotherIteration(const TimePlan& plan, const IterationState& s) {
  if (s.rootMoves <= 1) return false;  // nothing to choose
  // Doubt buys time: a best move that keeps changing, or a falling value.
  double scale = 1.0 + 0.3 * s.bestChanges;
  if (s.valueDrop > 30) scale *= 1.25;
  if (s.valueDrop > 100) scale *= 1.25;
  if (scale > 2.5) scale = 2.5;
  const double target = static_cast<double>(plan.optimum) * scale;
  if (static_cast<double>(s.elapsed) >= target || s.elapsed >= plan.maximum) return false;
  if (plan.stoppedIterationCounts) return true;
  // An iteration that cannot reach its end by the hard limit is mostly
  // wasted; the next one takes some two to three times the last.
  return s.elapsed + s.lastDuration * 2 <= plan.maximum;
}

void IterationRecord::Completed(int value, bool bestChanged, int64_t duration) {
  bestChanges = bestChanges / 2 + (bestChanged ? 2 : 0);
  valueDrop = haveLast && value < last ? last - value : 0;
  last = value;
  haveLast = true;
  lastDuration = duration;
}
