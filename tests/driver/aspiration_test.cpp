// The timed search's root window: where it starts, which side a failed
// search widens, and that widening always ends in a window the value fits.
#include "driver/aspiration.h"

#include <gtest/gtest.h>

#include "search/search.h"
#include "types.h"

namespace {

TEST(RootWindow, StartsNarrowOnlyFromItsDepthAndBelowDecisiveValues) {
  struct Case {
    int depth, last, alpha, beta;
  };
  const int W = ASPIRATION_HALF_WIDTH, D = ASPIRATION_FROM_DEPTH;
  const Case cases[] = {
      {1, 100, -ROOT_WINDOW, ROOT_WINDOW},
      {D - 1, 100, -ROOT_WINDOW, ROOT_WINDOW},
      {D, 100, 100 - W, 100 + W},
      {D + 6, -250, -250 - W, -250 + W},
      {D, 0, -W, W},
      {D, MATE_BOUND, -ROOT_WINDOW, ROOT_WINDOW},
      {D, -MATE_BOUND, -ROOT_WINDOW, ROOT_WINDOW},
      {D, MATE_BOUND - 1, MATE_BOUND - 1 - W, MATE_BOUND - 1 + W},
  };
  for (const Case& c : cases) {
    const RootWindow w(c.depth, c.last);
    EXPECT_EQ(w.Alpha(), c.alpha) << c.depth << " " << c.last;
    EXPECT_EQ(w.Beta(), c.beta) << c.depth << " " << c.last;
  }
  const RootWindow full;
  EXPECT_EQ(full.Alpha(), -ROOT_WINDOW);
  EXPECT_EQ(full.Beta(), ROOT_WINDOW);
}

TEST(RootWindow, WidensTheSideTheValueFellOutside) {
  const int W = ASPIRATION_HALF_WIDTH;
  RootWindow w(ASPIRATION_FROM_DEPTH, 100);
  EXPECT_FALSE(w.Widen(100 - W + 1));  // inside: the value stands
  EXPECT_FALSE(w.Widen(100 + W - 1));
  EXPECT_TRUE(w.Widen(100 - W));  // failed low: only alpha moves
  EXPECT_EQ(w.Alpha(), 100 - 2 * W);
  EXPECT_EQ(w.Beta(), 100 + W);
  EXPECT_TRUE(w.Widen(100 + W + 500));  // failed high: only beta moves
  EXPECT_EQ(w.Alpha(), 100 - 2 * W);
  EXPECT_EQ(w.Beta(), 100 + 2 * W);
  EXPECT_FALSE(w.Widen(100));

  // The full window never widens, whatever the value.
  RootWindow full;
  EXPECT_FALSE(full.Widen(-ROOT_WINDOW));
  EXPECT_FALSE(full.Widen(ROOT_WINDOW));
}

// A search that keeps failing on one side opens that side in a few steps,
// and an open side takes any value.
TEST(RootWindow, RepeatedFailuresOpenTheSide) {
  for (const int sign : {-1, 1}) {
    RootWindow w(ASPIRATION_FROM_DEPTH + 2, 30);
    const int far = sign * (MATE_BOUND + 50);  // a win or loss found late
    int steps = 0;
    while (w.Widen(far)) {
      ASSERT_LT(++steps, 20) << sign;
      // The other side stays where it was.
      EXPECT_EQ(sign < 0 ? w.Beta() : w.Alpha(), 30 - sign * ASPIRATION_HALF_WIDTH) << sign;
    }
    EXPECT_EQ(sign < 0 ? w.Alpha() : w.Beta(), sign * ROOT_WINDOW) << sign;
    // The window opened just past ASPIRATION_OPEN_BEYOND, no earlier.
    int widest = ASPIRATION_HALF_WIDTH;
    while (widest * 2 <= ASPIRATION_OPEN_BEYOND) widest *= 2;
    int expectedSteps = 0;
    for (int half = ASPIRATION_HALF_WIDTH; half <= widest; half *= 2) expectedSteps++;
    EXPECT_EQ(steps, expectedSteps) << sign;
  }
}

}  // namespace
