// The time manager: the plan of a move from the turn time and the time left
// (for the principal-variation search and for the staged search), and the
// decision to start another iteration.
#include "driver/time_manager.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int64_t NO_CLOCK = 1000000000;  // time_left when the match has no clock
constexpr int64_t INT32_TOP = 2147483647;

TEST(TimeManager, PlanStaysWithinTheTurnAndTheTimeLeft) {
  struct Case {
    int64_t turn, left;
    int stones;
  };
  const Case cases[] = {
      {30000, NO_CLOCK, 0},   {30000, NO_CLOCK, 120}, {5000, NO_CLOCK, 10},  {1000, NO_CLOCK, 30},
      {100, NO_CLOCK, 30},    {40, NO_CLOCK, 30},     {31, NO_CLOCK, 4},     {1, NO_CLOCK, 4},
      {30000, 180000, 10},    {30000, 20000, 60},     {30000, 5000, 100},    {30000, 1000, 200},
      {5000, 300, 40},        {30000, 40, 10},        {30000, 1, 10},        {100, 100000, 0},
      {INT32_TOP, INT32_TOP, 0}, {INT32_TOP, 1000, 0}, {1000, INT32_TOP, 0}, {INT32_TOP, NO_CLOCK - 1, 225},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "turn " << c.turn << " left " << c.left << " stones " << c.stones);
    for (const TimePlan& p : {PlanMove(c.turn, c.left, c.stones), PlanStagedMove(c.turn, c.left, c.stones)}) {
    EXPECT_GE(p.optimum, 0);
    EXPECT_LE(p.optimum, p.maximum);
    // Some time is always kept back for the answer to reach the manager.
    EXPECT_LT(p.maximum, c.turn);
    EXPECT_GE(p.maximum, 0);
    // With the clock of a match, one move never takes more than a fraction
    // of what is left.
    if (c.left <= 1000000) {
      EXPECT_LE(p.maximum, c.left / 4);
    }
    // The plan must fit the 32-bit time budget of the searches.
    EXPECT_LE(p.maximum, INT32_TOP);
    }
    // Against a clock, a move takes at most three times its planned time.
    if (c.left < NO_CLOCK / 10) {
      EXPECT_LE(PlanMove(c.turn, c.left, c.stones).maximum, 3 * PlanMove(c.turn, c.left, c.stones).optimum);
    }
    // The staged search plans more of the same hard limit.
    EXPECT_EQ(PlanStagedMove(c.turn, c.left, c.stones).maximum, PlanMove(c.turn, c.left, c.stones).maximum);
    EXPECT_GE(PlanStagedMove(c.turn, c.left, c.stones).optimum, PlanMove(c.turn, c.left, c.stones).optimum);
  }
}

TEST(TimeManager, NoTimeGivesAnEmptyPlan) {
  const int64_t none[][2] = {{0, NO_CLOCK}, {-5, NO_CLOCK}, {30000, 0}, {30000, -1000}, {0, 0}};
  for (const auto& c : none) {
    for (const TimePlan& p : {PlanMove(c[0], c[1], 20), PlanStagedMove(c[0], c[1], 20)}) {
      EXPECT_EQ(p.optimum, 0) << c[0] << " " << c[1];
      EXPECT_EQ(p.maximum, 0) << c[0] << " " << c[1];
    }
  }
}

TEST(TimeManager, UsableTimeIsSpent) {
  // A plan that leaves the engine no time to think would be as wrong as one
  // past the limit: with a generous turn and no clock, most of it is there.
  const TimePlan free = PlanMove(10000, NO_CLOCK, 20);
  EXPECT_GE(free.maximum, 10000 / 2);
  EXPECT_GT(free.optimum, 0);
  // Less time left never plans a longer move.
  int64_t last = free.maximum;
  for (int64_t left : {600000, 120000, 30000, 8000, 2000, 500}) {
    const TimePlan p = PlanMove(10000, left, 20);
    EXPECT_LE(p.maximum, last) << left;
    EXPECT_GT(p.maximum, 0) << left;
    last = p.maximum;
  }
}

TEST(TimeManager, AnotherIteration) {
  const TimePlan plan{1000, 3000, false};
  struct Case {
    const char* name;
    IterationState state;  // elapsed, lastDuration, bestChanges, valueDrop, rootMoves
    bool start;
  };
  const Case cases[] = {
      {"early, stable", {100, 30, 0, 0, 20}, true},
      {"one root move", {0, 0, 0, 0, 1}, false},
      {"no root move", {0, 0, 0, 0, 0}, false},
      {"one root move, best move changing", {10, 5, 4, 500, 1}, false},
      {"optimum reached, stable", {1000, 100, 0, 0, 20}, false},
      {"past the optimum, stable", {1500, 100, 0, 0, 20}, false},
      {"just past the optimum, best move changed", {1100, 100, 2, 0, 20}, true},
      {"just past the optimum, value fell far", {1100, 100, 0, 300, 20}, true},
      {"just past the optimum, value rose", {1100, 100, 0, 0, 20}, false},
      {"the next iteration cannot end by the maximum", {100, 3000, 0, 0, 20}, false},
      {"at the maximum, in every doubt", {3000, 10, 100, 100000, 20}, false},
      {"past the maximum, in every doubt", {5000, 10, 100, 100000, 20}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(StartAnotherIteration(plan, c.state), c.start) << c.name;

  // Doubt buys time, never less: wherever a stable search goes on, a
  // doubtful one does too.
  for (int64_t elapsed = 0; elapsed <= 3000; elapsed += 50) {
    const IterationState stable{elapsed, 20, 0, 0, 20};
    const IterationState changed{elapsed, 20, 3, 0, 20};
    const IterationState falling{elapsed, 20, 0, 200, 20};
    if (StartAnotherIteration(plan, stable)) {
      EXPECT_TRUE(StartAnotherIteration(plan, changed)) << elapsed;
      EXPECT_TRUE(StartAnotherIteration(plan, falling)) << elapsed;
    }
  }

  // No time at all: only the first iteration runs.
  EXPECT_FALSE(StartAnotherIteration(TimePlan{0, 0, false}, IterationState{0, 0, 0, 0, 20}));
  EXPECT_FALSE(StartAnotherIteration(TimePlan{0, 0, true}, IterationState{0, 0, 0, 0, 20}));
}

TEST(TimeManager, AnotherIterationWhenAStoppedOneCounts) {
  // The staged search keeps the best move of a stopped iteration: one starts
  // whenever the planned time allows, however long the last one took.
  const TimePlan plan{1000, 3000, true};
  struct Case {
    const char* name;
    IterationState state;
    bool start;
  };
  const Case cases[] = {
      {"early, the last iteration long", {100, 3000, 0, 0, 20}, true},
      {"just before the optimum, the last iteration long", {990, 2000, 0, 0, 20}, true},
      {"optimum reached", {1000, 10, 0, 0, 20}, false},
      {"just past the optimum, best move changed", {1100, 900, 2, 0, 20}, true},
      {"one root move", {0, 0, 0, 0, 1}, false},
      {"at the maximum, in every doubt", {3000, 10, 100, 100000, 20}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(StartAnotherIteration(plan, c.state), c.start) << c.name;
}

}  // namespace

namespace {

TEST(TimeManager, IterationRecordKeepsChangesDropsAndTheLastDuration) {
  IterationRecord r;
  EXPECT_EQ(r.State(7).rootMoves, 2);
  r.Completed(100, false, 5);
  EXPECT_EQ(r.valueDrop, 0) << "nothing to fall from";
  r.Completed(40, true, 12);  // the value fell by 60, the best move changed
  EXPECT_EQ(r.valueDrop, 60);
  EXPECT_EQ(r.bestChanges, 2);
  r.Completed(90, true, 30);  // it rose: no drop; changes add up, decayed
  EXPECT_EQ(r.valueDrop, 0);
  EXPECT_EQ(r.bestChanges, 3);
  r.Completed(90, false, 70);
  EXPECT_EQ(r.bestChanges, 1);
  const IterationState s = r.State(400);
  EXPECT_EQ(s.elapsed, 400);
  EXPECT_EQ(s.lastDuration, 70);
  EXPECT_EQ(s.bestChanges, 1);
  EXPECT_EQ(s.valueDrop, 0);
  EXPECT_EQ(r.last, 90);
}

}  // namespace
