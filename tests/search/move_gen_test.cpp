// Staged move generation: neighbourhood tests, defence points against an
// open four, and the phase lists with their scoring, stamps and order.
#include "search/move_gen.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "eval/threat_lists.h"
#include "rules/forbidden.h"
#include "search/positions.h"
#include "search/test_position.h"

namespace {

using namespace search_test;

// A node as SearchNode sets it up when it reaches move generation.
NodeState EnterNode(int depth, int alpha, int beta, int side, int credit, int phase) {
  NodeState node{};
  node.depth = depth;
  node.alpha = alpha;
  node.beta = beta;
  node.side = side;
  node.credit = credit;
  // Distance from the root, so Search.RootDepth must be set before this call: with RootDepth 6 and
  // depth 3 the slot is 3, and at the root it is 0. The slot picks the move list, the counter and
  // the visit stamps.
  node.slot = Search.RootDepth - depth;
  node.tableDepth = depth + credit / 2;
  node.nullWindow = alpha + 1 == beta;
  node.root = depth == Search.RootDepth;
  node.phase = phase;
  // The list storage belongs to Eval and is shared by nodes of the same slot, so entering another
  // one there reuses it.
  node.list = Eval.PlyMoveList[node.slot];
  for (int k = 0; k < 3; k++) {
    node.bestPoint[k] = NO_POINT;
    node.bestRank[k] = NO_VALUE;
  }
  node.bestValue = NO_VALUE;
  node.eval = NO_VALUE;
  // A new counter value makes the stamps of an earlier node in this slot stale; without it, points
  // offered there would count as already offered here.
  Search.SlotCounter[node.slot]++;
  return node;
}

using PointSetOf = std::set<std::pair<int, int>>;

// Collects the points that GenerateMoves left playable. Dropped moves stay in the list with
// PRUNED_SCORE, so node.count can exceed the size of this set. A point listed twice fails the
// insert and with it the test.
PointSetOf Accepted(const NodeState& node) {
  PointSetOf points;
  for (int i = 0; i < node.count; i++)
    if (node.list[i].score != PRUNED_SCORE) {
      EXPECT_TRUE(points.insert({node.list[i].x, node.list[i].y}).second)
          << "offered twice: " << node.list[i].x << "," << node.list[i].y;
    }
  return points;
}

// The square reaches two cells from a stone in both coordinates; the star adds the points exactly
// three away along a row, column or diagonal. From (7,7), the point (10,10) is offset by (3,3) and
// lies in the star, while (10,8) is offset by (3,1) and lies in neither.
TEST(HasStoneNear, SquareAndStar) {
  SetPosition(15, RULE_FREESTYLE, {});
  makeMove(7, 7, BLACK);
  makeMove(0, 0, WHITE);
  struct Case {
    int x, y;
    bool square, star;
  };
  const Case cases[] = {
      {9, 9, true, true},     {5, 6, true, true},    {10, 10, false, true}, {4, 4, false, true},
      {7, 10, false, true},   {4, 7, false, true},   {10, 8, false, false}, {7, 11, false, false},
      {10, 5, false, false},  {1, 2, true, true},    {0, 3, false, true},   {3, 0, false, true},
      {3, 1, false, false},   {14, 14, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasStoneNear(c.x, c.y, NEIGHBOUR_SQUARE), c.square) << c.x << "," << c.y;
    EXPECT_EQ(HasStoneNear(c.x, c.y, NEIGHBOUR_STAR), c.star) << c.x << "," << c.y;
  }
}

// (px, py) is the point where White would complete an open four, and the expected points are the
// extra defences beside it. In the first row, stones at columns 4, 6 and 7 plus (7,5) give a four
// on columns 4 to 7, whose ends are 3 and 8. A straight three with room on both sides yields none.
TEST(ListOpenFourDefences, TableOfThrees) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int px, py;
    PointSetOf expected;
  };
  const Case cases[] = {
      {"split three: both ends", {"", "", "", "", "", "", "", "....O.OO......."}, 7, 5, {{7, 8}, {7, 3}}},
      {"straight three with room", {"", "", "", "", "", "", "", ".....OOO......."}, 7, 4, {}},
      {"straight three, other end", {"", "", "", "", "", "", "", ".....OOO......."}, 7, 8, {}},
      {"far end at the edge", {"", "", "", "", "", "", "", "...........OOO."}, 7, 10, {{7, 14}, {7, 9}}},
      {"far end at the edge, reversed", {"", "", "", "", "", "", "", ".OOO..........."}, 7, 4, {{7, 0}, {7, 5}}},
      {"split three down a column", {"", "", "", "O", "", "O", "O"}, 4, 0, {{7, 0}, {2, 0}}},
  };
  for (const Case& c : cases) {
    SetPosition(15, RULE_FREESTYLE, c.rows);
    // Precondition of the call: bit py of word px must mark an open-four point for White, index 1.
    // The shift binds tighter than the mask.
    ASSERT_EQ(Board.OpenFourPoints[1].cols[c.px] >> c.py & 1, 1u) << c.name;
    MoveEntry out[4];
    const int n = ListOpenFourDefences(out, WHITE, c.px, c.py);
    PointSetOf got;
    for (int i = 0; i < n; i++) got.insert({out[i].x, out[i].y});
    // The count is compared apart from the set, which would hide a point listed twice.
    EXPECT_EQ(n, static_cast<int>(c.expected.size())) << c.name;
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(GenerateMoves, OpenThreeDefenceIsExclusive) {
  struct Case {
    std::vector<std::string> rows;
    PointSetOf expected;
  };
  const Case cases[] = {
      {WHITE_OPEN_THREE, {{7, 4}, {7, 8}}},
      {WHITE_SPLIT_THREE, {{7, 5}, {7, 3}, {7, 8}}},
  };
  for (int rule : {RULE_FREESTYLE, RULE_STANDARD, RULE_RENJU})
    for (const Case& c : cases) {
      SetPosition(15, rule, c.rows);
      Search.RootDepth = 3;
      NodeState node = EnterNode(3, -ROOT_WINDOW, ROOT_WINDOW, BLACK, 0, 1);
      int value = 0;
      ASSERT_EQ(GenerateMoves(node, &value), GEN_LIST);
      // The call entered at phase 1 and jumped to the defence list, so general points are not
      // mixed in.
      EXPECT_EQ(node.phase, PHASE_DEFENCE_LIST);
      EXPECT_EQ(Accepted(node), c.expected);
      EXPECT_EQ(node.taken, static_cast<int>(c.expected.size()));
    }
}

TEST(GenerateMoves, RenjuWhiteFacingOnlyForbiddenOpenFoursGoesOn) {
  // Black's open three (7,5)-(7,7): both open-four points are double fours.
  SetPosition(15, RULE_RENJU,
              {"", "", "", "....O...O", "....X...X", "....X...X", "....X...X", ".....XXX.", "", "..O.....O"});
  // Black at (7,4) would make a four on columns 4 to 7 of row 7 and another on rows 4 to 7 of
  // column 4, which White closes at (3,4) but which (8,4) can still complete. Column 8 does the
  // same for (7,8).
  ASSERT_TRUE(IsForbidden(7, 4));
  ASSERT_TRUE(IsForbidden(7, 8));
  Search.RootDepth = 3;
  NodeState node = EnterNode(3, -ROOT_WINDOW, ROOT_WINDOW, WHITE, 0, 2);
  int value = 0;
  ASSERT_EQ(GenerateMoves(node, &value), GEN_LIST);
  EXPECT_EQ(node.phase, 2) << "not exclusive";
  const PointSetOf got = Accepted(node);
  // The defence points are still offered, but as ordinary entries of phase 2, where other moves
  // may stand beside them.
  EXPECT_TRUE(got.count({7, 4}) && got.count({7, 8}) && got.count({7, 3}));
  // The same shape under the standard rule is a real threat.
  SetPosition(15, RULE_STANDARD,
              {"", "", "", "....O...O", "....X...X", "....X...X", "....X...X", ".....XXX.", "", "..O.....O"});
  Search.RootDepth = 3;
  node = EnterNode(3, -ROOT_WINDOW, ROOT_WINDOW, WHITE, 0, 2);
  ASSERT_EQ(GenerateMoves(node, &value), GEN_LIST);
  EXPECT_EQ(node.phase, PHASE_DEFENCE_LIST);
}

TEST(GenerateMoves, EmptyBoardRootTakesEveryPointButBlocked) {
  for (int caution : {0, 1, 3}) {
    SetPosition(15, RULE_FREESTYLE, {});
    Settings.caution_factor.store(caution);
    HandSearchLimits();
    BlockTable[0][0].store(1);
    BlockTable[7][7].store(1);
    Search.RootDepth = 2;
    NodeState node = EnterNode(2, -ROOT_WINDOW, ROOT_WINDOW, BLACK, 0, 1);
    int value = 0;
    ASSERT_EQ(GenerateMoves(node, &value), GEN_LIST);
    // One call passes through the phases that yield nothing until one gives a list, here from
    // phase 1 to the last.
    EXPECT_EQ(node.phase, PHASE_LAST);
    const PointSetOf got = Accepted(node);
    // 15 * 15 = 225 points less the two blocked ones, whatever the caution.
    EXPECT_EQ(got.size(), 223u) << caution;
    EXPECT_FALSE(got.count({0, 0}));
    EXPECT_FALSE(got.count({7, 7}));
  }
  // The block table and the settings are global and outlive the test, so both are put back for the
  // tests that follow.
  ClearBlockTable();
  Settings.caution_factor.store(1);
  HandSearchLimits();
}

TEST(GenerateMoves, GeneralPointsAreOfferedOnceAndSorted) {
  SetPosition(15, RULE_FREESTYLE, QUIET_OPENING);
  Search.RootDepth = 4;
  NodeState node = EnterNode(4, -ROOT_WINDOW, ROOT_WINDOW, WHITE, 0, PHASE_LAST);
  int value = 0;
  ASSERT_EQ(GenerateMoves(node, &value), GEN_LIST);
  const PointSetOf got = Accepted(node);
  EXPECT_EQ(node.taken, static_cast<int>(got.size()));
  EXPECT_GT(got.size(), 20u);
  for (int i = 1; i < node.count; i++) EXPECT_LE(node.list[i - 1].score, node.list[i].score);
  for (const auto& p : got) EXPECT_EQ(Search.VisitStamp[node.slot][p.first][p.second], Search.SlotCounter[node.slot]);
  // A second pass over the same phase at the node offers nothing new.
  node.phase = PHASE_LAST;
  // EnterNode is not called again, so the stamps still match the slot's counter and hold back the
  // points already offered. The result is still GEN_LIST, not GEN_END, though no entry is
  // playable.
  ASSERT_EQ(GenerateMoves(node, &value), GEN_LIST);
  EXPECT_TRUE(Accepted(node).empty());
}

TEST(GenerateMoves, DeepNullWindowNodeTakesOnlyShapePoints) {
  SetPosition(15, RULE_FREESTYLE, QUIET_OPENING);
  Search.RootDepth = 6;
  NodeState node = EnterNode(3, -1, 0, WHITE, 0, PHASE_LAST);  // slot 3
  int value = 0;
  ASSERT_EQ(GenerateMoves(node, &value), GEN_LIST);
  const PointSetOf got = Accepted(node);
  ASSERT_FALSE(got.empty());
  for (const auto& p : got) {
    int black = 0, white = 0;
    for (int d = 0; d < 4; d++) {
      black += Board.lineShape[d][p.first][p.second].shape[0] >= 3;
      white += Board.lineShape[d][p.first][p.second].shape[1] >= 3;
    }
    // One colour must have shapes of at least 3 in two directions; one black and one white
    // direction do not add up.
    EXPECT_TRUE(black >= 2 || white >= 2) << p.first << "," << p.second;
  }
  // Caution 3 lifts the shortcut: near points come in too.
  Settings.caution_factor.store(3);
  HandSearchLimits();
  // Entering again raises the slot's counter, which frees the points stamped by the first pass;
  // the larger count then comes from the caution setting.
  node = EnterNode(3, -1, 0, WHITE, 0, PHASE_LAST);
  ASSERT_EQ(GenerateMoves(node, &value), GEN_LIST);
  EXPECT_GT(Accepted(node).size(), got.size());
  Settings.caution_factor.store(1);
  HandSearchLimits();
}

TEST(GenerateMoves, TableMovesKeepSlotOrderAndSkipForbidden) {
  SetPosition(15, RULE_RENJU, DOUBLE_FOUR_POINT);
  ASSERT_TRUE(IsForbidden(7, 8));
  // The forbidden point goes first, to show that it is pruned in place: the list keeps three
  // entries in stored order while taken counts two. Table depth 2 is below the deepening
  // thresholds, so the moves come from this entry.
  TransStore(3, 0, BOUND_EXACT, BLACK, {7, 8}, {2, 2}, {10, 10});
  Search.RootDepth = 2;
  NodeState node = EnterNode(2, -ROOT_WINDOW, ROOT_WINDOW, BLACK, 0, 0);
  int value = 0;
  ASSERT_EQ(GenerateMoves(node, &value), GEN_LIST);
  EXPECT_EQ(node.phase, 0);
  ASSERT_EQ(node.count, 3);
  EXPECT_EQ(node.list[0].x, 7);
  EXPECT_EQ(node.list[0].score, PRUNED_SCORE);
  EXPECT_EQ(node.list[1].x, 2);
  EXPECT_EQ(node.list[2].x, 10);
  EXPECT_NE(node.list[1].score, PRUNED_SCORE);
  EXPECT_NE(node.list[2].score, PRUNED_SCORE);
  EXPECT_EQ(node.taken, 2);
}

TEST(GenerateMoves, ForcedBlockListsTheFirstFivePoint) {
  SetPosition(15, RULE_FREESTYLE, BOTH_FOURS);
  Search.RootDepth = 1;
  NodeState node = EnterNode(1, -ROOT_WINDOW, ROOT_WINDOW, WHITE, 0, PHASE_FORCED_BLOCK);
  int value = 0;
  ASSERT_EQ(GenerateMoves(node, &value), GEN_LIST);
  EXPECT_EQ(node.phase, PHASE_FORCED_LIST);
  ASSERT_EQ(node.count, 1);
  EXPECT_EQ(node.list[0].x, 7);
  EXPECT_EQ(node.list[0].y, 3);
  // Stands in for the caller moving on after the forced reply: no further phase may add moves.
  node.phase++;
  EXPECT_EQ(GenerateMoves(node, &value), GEN_END);
}

TEST(GenerateMoves, InternalDeepeningSuppliesTableMoves) {
  struct Case {
    int depth, alpha, beta;
    bool deepens;
  };
  // Thresholds: table depth 6 at PV nodes, 8 at null-window nodes.
  const Case cases[] = {{6, -100, 100, true}, {5, -100, 100, false}, {8, -1, 0, true}, {7, -1, 0, false}};
  // Credit is 0, so the table depth equals the depth given here. Deepening cases alternate with
  // plain ones, so nodes or table moves left over from one case would fail the next.
  for (const Case& c : cases) {
    SetPosition(15, RULE_FREESTYLE, QUIET_OPENING);
    // Puts the node in slot 2, so it is not treated as the root.
    Search.RootDepth = c.depth + 2;
    NodeState node = EnterNode(c.depth, c.alpha, c.beta, WHITE, 0, 0);
    int value = 0;
    ASSERT_EQ(GenerateMoves(node, &value), GEN_LIST);
    // Staying in phase 0 means that table moves were found; otherwise the call goes on to a later
    // phase. The node counter confirms that a search supplied them.
    EXPECT_EQ(node.phase == 0, c.deepens) << c.depth;
    EXPECT_EQ(Search.NodeCounter > 0, c.deepens) << c.depth;
  }
}

}  // namespace
