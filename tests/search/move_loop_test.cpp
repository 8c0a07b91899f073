// Move-loop arithmetic: extensions, shape and edge penalties, the caution
// multiplier, late-move pruning, and their combination on a board.
#include <gtest/gtest.h>

#include "eval/evaluate.h"
#include "eval/threat_count.h"
#include "search/move_gen.h"
#include "search/test_position.h"

namespace {

using namespace search_test;

// Judging by the board test at the end, v is a point's shape weight sum, t its threat neighbour
// count and cnt the number of directions with a shape of at least 3. The rows sit on both sides of
// the limits: 157 gives no extension even with t 20 and cnt 4, while 158 gives one ply with both
// at zero.
TEST(MoveLoop, BaseExtension) {
  struct Case {
    int v, t, cnt, e;
  };
  const Case cases[] = {
      {157, 20, 4, 0},  {158, 0, 0, 1},  {200, 5, 1, 1},  {200, 5, 2, 2},  {200, 7, 3, 3},  {200, 9, 1, 1},  {200, 9, 2, 3},
      {200, 11, 3, 4},  {200, 9, 4, 4},  {200, 9, 3, 3},  {255, 4, 4, 1},  {256, 0, 1, 1},  {256, 3, 1, 2},
      {300, 0, 1, 2},   {262, 0, 4, 2},  {279, 3, 2, 3},  {278, 9, 4, 2},  {279, 7, 4, 4},  {279, 9, 3, 4},
      {279, 8, 3, 3},   {279, 7, 3, 3},  {400, 2, 4, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(BaseExtension(c.v, c.t, c.cnt), c.e) << c.v << " " << c.t << " " << c.cnt;
}

TEST(MoveLoop, ShapePenalty) {
  struct Case {
    int shape, e, pen;
  };
  // The penalty fades as the extension grows: a four costs 40 at one ply, 5 at two and nothing at
  // four. A closed three costs nothing even at one ply.
  const Case cases[] = {
      {SHAPE_FIVE, 1, -40}, {SHAPE_FOUR, 1, -40}, {SHAPE_FOUR, 2, -5},        {SHAPE_OPEN_FOUR, 3, 0},
      {SHAPE_FOUR, 4, 0},   {SHAPE_SPLIT_THREE, 1, -10}, {SHAPE_OPEN_THREE, 2, -2}, {SHAPE_OPEN_THREE, 3, 0},
      {SHAPE_CLOSED_THREE, 1, 0}, {SHAPE_NONE, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ShapePenalty(c.shape, c.e), c.pen) << c.shape << " " << c.e;
}

TEST(MoveLoop, EdgeWeightByDistanceToTheNearestEdge) {
  struct Case {
    int n, x, y, w;
  };
  // The nearer edge on either axis decides: (4,10) on 15 is 4 from the top and 4 from the right,
  // so it weighs 20. Distances 0 and 1 share weight 40, and from 5 inward the weight stays 15.
  const Case cases[] = {
      {15, 0, 7, 40},  {15, 7, 14, 40}, {15, 1, 1, 40},  {15, 13, 6, 40}, {15, 2, 5, 32}, {15, 3, 3, 26},
      {15, 4, 10, 20}, {15, 10, 4, 20}, {15, 5, 9, 15},  {15, 7, 7, 15},  {20, 9, 10, 15}, {20, 19, 10, 40},
      {5, 2, 2, 32},
  };
  for (const Case& c : cases) {
    // EdgeWeight takes the size from this global, so setting it is enough and no board is built.
    BoardSize = c.n;
    EXPECT_EQ(EdgeWeight(c.x, c.y), c.w) << c.n << ": " << c.x << "," << c.y;
  }
  // The global outlives the test and would otherwise stay at 5, the last case's size.
  BoardSize = 15;
}

TEST(MoveLoop, EdgePenaltyScaling) {
  struct Case {
    int b, freeSpace;
    double m;
    int expected;
  };
  // Fractions are dropped toward zero: -1 with multiplier 1.9 stays -1. The expected -68 fits a
  // multiplier applied to the already rounded -62, since -62 * 1.1 is -68.2.
  const Case cases[] = {
      {-10, 20, 1.1, -11},  // a three on the edge line in a balanced position
      {-40, 11, 1.0, -62},  // -44, -48, -62
      {-40, 11, 1.1, -68},
      {-40, 14, 1.0, -48},
      {-40, 17, 1.0, -44},
      {-40, 18, 1.0, -40},
      {-40, 23, 1.0, -36},
      {-40, 23, 0.0, 0},    // far ahead: no penalty
      {-10, 22, 1.8, -18},
      {-1, 11, 1.9, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaleEdgePenalty(c.b, c.freeSpace, c.m), c.expected) << c.b << " " << c.freeSpace << " " << c.m;
}

TEST(MoveLoop, CautionMultiplier) {
  struct Case {
    int eval, freeSide, freeOpp;
    double m;
  };
  // The extra 0.1 appears when the side's free space is not above the opponent's, but not in the
  // rows with eval 200 or more. It is written as a sum because EXPECT_EQ compares doubles exactly,
  // and 1.1 + 0.1 is not the same double as 1.2.
  const Case cases[] = {
      {600, 0, 100, 0.0}, {5000, 0, 0, 0.0},  {599, 0, 100, 0.1},   {500, 0, 0, 0.1},    {400, 0, 0, 0.2},
      {300, 0, 0, 0.4},   {200, 0, 0, 0.6},   {199, 10, 5, 0.8},    {100, 5, 5, 0.8 + 0.1}, {99, 10, 5, 1.0},
      {0, 5, 5, 1.0 + 0.1}, {-99, 6, 5, 1.0}, {-100, 6, 5, 1.1},    {-199, 5, 6, 1.1 + 0.1}, {-200, 6, 5, 1.3},
      {-300, 6, 5, 1.6},  {-499, 5, 5, 1.6 + 0.1}, {-500, 6, 5, 1.8}, {-9000, 1, 5, 1.8 + 0.1},
  };
  for (const Case& c : cases) EXPECT_EQ(CautionMultiplier(c.eval, c.freeSide, c.freeOpp), c.m) << c.eval;
}

TEST(MoveLoop, LateMovePruningTable) {
  struct Case {
    int td, g, mi;
    bool stop;
  };
  // Neighbouring move indexes pin each limit: at td 4 and g 7, index 11 (tried with g 13) goes on
  // and 12 stops. At td 5 and 9 even index 100 goes on.
  const Case cases[] = {
      {1, 5, 7, true},   {1, 5, 6, false},  {1, 4, 9, false},  {1, 4, 10, true},  {1, 7, 6, true},
      {0, 7, 5, false},  {-3, 12, 6, true}, {1, 3, 30, false}, {2, 4, 11, true},  {2, 5, 10, false},
      {2, 7, 8, true},   {2, 13, 7, false}, {3, 5, 11, true},  {3, 4, 40, false}, {3, 7, 10, false},
      {4, 7, 12, true},  {4, 6, 50, false}, {4, 13, 11, false}, {5, 7, 100, false}, {9, 13, 100, false},
  };
  for (const Case& c : cases) EXPECT_EQ(LateMoveStop(c.td, c.g, c.mi), c.stop) << c.td << " " << c.g << " " << c.mi;
}

// The timed search's table is the staged one with four rows more.
TEST(MoveLoop, TimedLateMovePruningTable) {
  for (int td = -3; td <= 9; ++td)
    for (int g = 0; g <= 13; ++g)
      for (int mi = 0; mi <= 40; ++mi) {
        // The added rows are td 5 to 8 for g of at least 7, with limits 14, 16, 18 and 20.
        const bool extra = g >= 7 && td >= 5 && td <= 8 && mi >= 4 + 2 * td;
        EXPECT_EQ(TimedLateMoveStop(td, g, mi), LateMoveStop(td, g, mi) || extra) << td << " " << g << " " << mi;
      }
  // The sweep only relates the two functions to each other; these literals fix the timed limits
  // themselves, one index below and at each limit, and show that g 6 and td 9 get no added row.
  EXPECT_FALSE(TimedLateMoveStop(5, 7, 13));
  EXPECT_TRUE(TimedLateMoveStop(5, 7, 14));
  EXPECT_FALSE(TimedLateMoveStop(6, 13, 15));
  EXPECT_TRUE(TimedLateMoveStop(6, 13, 16));
  EXPECT_FALSE(TimedLateMoveStop(6, 6, 40));
  EXPECT_FALSE(TimedLateMoveStop(7, 7, 17));
  EXPECT_TRUE(TimedLateMoveStop(7, 7, 18));
  EXPECT_FALSE(TimedLateMoveStop(8, 13, 19));
  EXPECT_TRUE(TimedLateMoveStop(8, 13, 20));
  EXPECT_FALSE(TimedLateMoveStop(9, 13, 40));
}

// The timed search reduces only the root's general moves without extension,
// from the third searched move on and at table depth 4 or more, by two plies.
TEST(MoveLoop, TimedRootReductionTable) {
  struct Case {
    int td, g, e, searched, plies;
  };
  // The first row meets both lower limits exactly; later rows break one condition at a time.
  const Case cases[] = {
      {4, PHASE_LAST, 0, 3, 2}, {9, PHASE_LAST, 0, 40, 2}, {4, PHASE_LAST, 0, 2, 0},  {3, PHASE_LAST, 0, 9, 0},
      {9, PHASE_LAST, 1, 9, 0}, {9, 5, 0, 9, 0},           {9, PHASE_DEFENCE_LIST, 0, 9, 0},
      {9, PHASE_FORCED_LIST, 0, 9, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TimedRootReduction(c.td, c.g, c.e, c.searched), c.plies) << c.td << " " << c.g << " " << c.e << " " << c.searched;
}

// Search.RootDepth must be set before the call, because the slot is counted from it: root depth 4
// and depth 3 give slot 1. The null window is -1 to 0, with no integer between, and NO_VALUE
// leaves the evaluation to the code under test.
NodeState LoopNode(int depth, bool nullWindow, int side) {
  NodeState node{};
  node.depth = depth;
  node.alpha = nullWindow ? -1 : -100;
  node.beta = nullWindow ? 0 : 100;
  node.side = side;
  node.slot = Search.RootDepth - depth;
  node.nullWindow = nullWindow;
  node.eval = NO_VALUE;
  return node;
}

TEST(MoveLoop, ExtensionAndPenaltyOnTheBoard) {
  // Black's closed three on the top edge line: (0,8) makes a four there.
  SetPosition(15, RULE_FREESTYLE, {"....OXXX.......", "...............", ".......O.......", "...............",
                                   ".........X....."});
  Search.RootDepth = 4;
  const int x = 0, y = 8;
  const int v = Board.pointInfo[x][y].ShapeWeightSum[0];
  // From 256 up, the weights in the extension table above give at least one ply, so the test
  // cannot pass on a move without extension.
  ASSERT_GE(v, 256);
  const int t = ThreatNeighbourCount(x, y, BLACK);
  int cnt = 0, strongest = 0;
  for (int d = 0; d < 4; d++) {
    cnt += Board.lineShape[d][x][y].shape[0] >= 3;
    strongest = std::max<int>(strongest, Board.lineShape[d][x][y].shape[0]);
  }
  ASSERT_GE(strongest, SHAPE_FOUR);
  const int base = BaseExtension(v, t, cnt);
  const int eval = Evaluate(2, BLACK);
  const double m = CautionMultiplier(eval, Board.FreeSpaceTotal[0], Board.FreeSpaceTotal[1]);
  // The point lies on the edge line, where the edge weight is 40, so 40 / 40 keeps the full shape
  // penalty.
  const int expectedPenalty =
      ScaleEdgePenalty(40 * ShapePenalty(strongest, base) / 40, Board.pointInfo[x][y].FreeSpaceSum[0], m);
  for (bool nullWindow : {true, false}) {
    NodeState node = LoopNode(3, nullWindow, BLACK);
    // Neither start value is a plausible result, as extensions are not negative and penalties not
    // positive, so an output left unwritten fails the checks.
    int e = -1, b = 1;
    ExtensionAndPenalty(node, x, y, v, &e, &b);
    // An open window adds one ply, capped at 4: base 3 becomes 4, and base 4 stays 4.
    EXPECT_EQ(e, nullWindow ? base : std::min(base + 1, 4));
    EXPECT_EQ(b, expectedPenalty) << "the penalty uses the extension before the PV bonus";
    EXPECT_TRUE(node.cautionReady);
    EXPECT_EQ(node.eval, eval);
  }
  // A quiet move gets neither.
  NodeState node = LoopNode(3, false, BLACK);
  int e = -1, b = 1;
  // The corner also has the full edge weight, so the zero penalty comes from the missing shape and
  // not from the location.
  ExtensionAndPenalty(node, 14, 14, Board.pointInfo[14][14].ShapeWeightSum[0], &e, &b);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(node.cautionReady) << "no evaluation without an edge penalty";
}

}  // namespace
