// Threat-space search: immediate wins, wins by continuous fours, Renju
// blocks, pruning of bare fours, the table, aborts and the node limits.
#include "threat/threat_search.h"

#include <gtest/gtest.h>

#include "eval/threat_lists.h"
#include "search/positions.h"
#include "search/test_position.h"

namespace {

using namespace search_test;

// A lone closed three of Black: its fours mean nothing to White.
const std::vector<std::string> BARE_CLOSED_THREE = {
    "...............", "...............", "...............", "...............",
    "...............", "...............", "...............", "....OXXX.......",
    "...............", "..........O....",
};

TEST(ImmediateWin, TableOfPositions) {
  struct Case {
    const char* name;
    int rule;
    std::vector<std::string> rows;
    int side;
    int expected;  // offset to WIN_SCORE, or -1 for 0
  };
  const Case cases[] = {
      {"own five point", RULE_FREESTYLE, BLACK_FOUR, BLACK, 7},
      {"own five point, renju", RULE_RENJU, BLACK_FOUR, BLACK, 7},
      {"opponent's five point first", RULE_STANDARD, BLACK_FOUR, WHITE, -1},
      {"open-four point, freestyle", RULE_FREESTYLE, OPEN_THREE_FIRST_POINT_DOUBLE_FOUR, BLACK, 7},
      {"open-four point, standard", RULE_STANDARD, OPEN_THREE_FIRST_POINT_DOUBLE_FOUR, BLACK, 7},
      {"first open-four point forbidden", RULE_RENJU, OPEN_THREE_FIRST_POINT_DOUBLE_FOUR, BLACK, -1},
      {"white open-four point, renju", RULE_RENJU, Swapped(OPEN_THREE_FIRST_POINT_DOUBLE_FOUR), WHITE, 7},
      {"nothing", RULE_FREESTYLE, BARE_CLOSED_THREE, WHITE, -1},
  };
  for (const Case& c : cases) {
    SetSettledPosition(15, c.rule, c.rows);
    const PatternBoard before = Board;
    EXPECT_EQ(ImmediateWin(7, c.side), c.expected < 0 ? 0 : WIN_SCORE + c.expected) << c.name;
    EXPECT_TRUE(SameBoard(before, Board)) << c.name;
  }
}

TEST(ThreatSearch, FivePointWinsAtOnceWithoutListing) {
  for (int rule : {RULE_FREESTYLE, RULE_STANDARD, RULE_RENJU}) {
    for (int attack : {0, 1}) {
      SetPosition(15, rule, BLACK_FOUR);
      Search.RootDepth = 0;
      for (MoveEntry& m : Eval.PlyMoveList[0]) m = {-7, -7, -7};
      EXPECT_EQ(ThreatSearch(0, BLACK, attack, 0), WIN_SCORE + 400) << rule;
      EXPECT_EQ(ThreatSearch(0, BLACK, attack, 9), WIN_SCORE + 391) << rule;
      EXPECT_EQ(Search.ThreatNodeCounter, 2u);
      EXPECT_EQ(Search.NodeCounter, 2u);
      EXPECT_EQ(Eval.PlyMoveList[0][0].x, -7);
      int mx, my;
      EXPECT_EQ(ThreatProbe(attack, 400, BLACK, Board.positionHash, &mx, &my), NO_ENTRY) << "not stored";
    }
  }
}

TEST(ThreatSearch, WinsByContinuousFours) {
  struct Case {
    int rule;
    bool white;
    int expected;  // 0 or the offset to WIN_SCORE
  };
  // Five on the board four plies down; under Renju Black's double four is
  // forbidden and nothing else wins by fours.
  const Case cases[] = {
      {RULE_FREESTYLE, false, 396}, {RULE_STANDARD, false, 396}, {RULE_RENJU, false, 0},
      {RULE_FREESTYLE, true, 396},  {RULE_STANDARD, true, 396},  {RULE_RENJU, true, 396},
  };
  for (const Case& c : cases) {
    SetSettledPosition(15, c.rule, c.white ? Swapped(FOUR_THEN_DOUBLE_FOUR) : FOUR_THEN_DOUBLE_FOUR);
    const int side = c.white ? WHITE : BLACK;
    Search.RootDepth = 6;
    Search.LowestRemainingDepth = 6;
    ASSERT_EQ(ImmediateWin(400, side), 0);
    const PatternBoard before = Board;
    const int v = ThreatSearch(6, side, 0, 0);
    EXPECT_EQ(v, c.expected ? WIN_SCORE + c.expected : 0) << c.rule << " " << c.white;
    EXPECT_TRUE(SameBoard(before, Board));
    EXPECT_EQ(Search.AbortFlag, 0);
    if (c.expected) {
      EXPECT_EQ(Search.LowestRemainingDepth, 2) << "four plies below the entry";
    }
    // A second call is answered by the table at once.
    const uint64_t nodes = Search.ThreatNodeCounter;
    EXPECT_EQ(ThreatSearch(6, side, 0, 0), v);
    EXPECT_EQ(Search.ThreatNodeCounter, nodes + 1);
    // The same result seen from a deeper entry keeps its distance.
    if (c.expected) {
      EXPECT_EQ(ThreatSearch(6, side, 0, 10), WIN_SCORE + c.expected - 10);
    }
  }
}

TEST(ThreatSearch, RenjuDefenderWithEveryBlockForbiddenLoses) {
  SetSettledPosition(15, RULE_RENJU, WHITE_FOUR_ON_BLACK_DOUBLE_THREE);
  const PatternBoard before = Board;
  // White's completion needs a second check: the whole line is White's four.
  MoveEntry fives[4];
  ASSERT_EQ(ListFivePoints(fives, WHITE), 1);
  ASSERT_EQ(fives[0].x, 7);
  ASSERT_EQ(fives[0].y, 7);
  EXPECT_EQ(ThreatSearch(0, BLACK, 1, 0), 0 - (WIN_SCORE + 398));
  EXPECT_EQ(ThreatSearch(0, BLACK, 1, 3), 3 - (WIN_SCORE + 398)) << "from the table";
  EXPECT_EQ(Search.ThreatNodeCounter, 2u);
  EXPECT_TRUE(SameBoard(before, Board));
  // Without the Renju restriction the block holds.
  for (int rule : {RULE_FREESTYLE, RULE_STANDARD}) {
    SetPosition(15, rule, WHITE_FOUR_ON_BLACK_DOUBLE_THREE);
    EXPECT_GE(ThreatSearch(0, BLACK, 1, 0), 0) << rule;
  }
}

TEST(ThreatSearch, LineBeyondThePlyBuffersProvesNothing) {
  SetPosition(15, RULE_FREESTYLE, FOUR_THEN_DOUBLE_FOUR);
  Search.RootDepth = 0;
  EXPECT_EQ(ThreatSearch(-MAX_PLY + 10, BLACK, 0, 0), WIN_SCORE + 396) << "room for four plies";
  ClearTables();
  Search.ThreatNodeCounter = 0;
  EXPECT_EQ(ThreatSearch(-MAX_PLY, BLACK, 0, 0), 0) << "slot 400";
  EXPECT_EQ(ThreatSearch(1, BLACK, 0, 0), 0) << "slot -1";
  EXPECT_EQ(Search.ThreatNodeCounter, 2u);
  EXPECT_EQ(ThreatSearch(-MAX_PLY + 1, BLACK, 0, 0), 0) << "slot 399: the defender's slot is past the end";
}

TEST(ThreatSearch, BareFourIsNeverTried) {
  for (int rule : {RULE_FREESTYLE, RULE_STANDARD, RULE_RENJU}) {
    SetPosition(15, rule, BARE_CLOSED_THREE);
    MoveEntry fours[8];
    ASSERT_EQ(ListFourPoints(fours, BLACK), 2);
    EXPECT_EQ(Board.pointInfo[7][8].ShapeWeightSum[0] < 262, true);
    EXPECT_EQ(ThreatSearch(0, BLACK, 0, 0), 0);
    EXPECT_EQ(Search.ThreatNodeCounter, 1u) << "no four was made";
  }
}

TEST(ThreatSearch, BlockThatMakesAFiveRefutesTheFollowUp) {
  // Black's four (7,8) forces (7,9); then (8,8) gives Black an open four.
  const std::vector<std::string> plain = {
      "", "", "", "", "", "", "", "....OXXX.......", "", "........X", "........X",
  };
  // The same, but White's block (7,9) completes a four down column 9.
  const std::vector<std::string> counter = {
      "", "", "", ".........X", ".........O", ".........O", ".........O", "....OXXX.......", "",
      "........X", "........X",
  };
  for (int rule : {RULE_FREESTYLE, RULE_STANDARD, RULE_RENJU}) {
    SetPosition(15, rule, plain);
    EXPECT_EQ(ThreatSearch(0, BLACK, 0, 0), WIN_SCORE + 398) << rule;
    SetPosition(15, rule, counter);
    EXPECT_EQ(ThreatSearch(0, BLACK, 0, 0), 0) << rule;
    // After the four and its block, White to defend has a five point of its own.
    makeMove(7, 8, BLACK);
    makeMove(7, 9, WHITE);
    makeMove(8, 8, BLACK);
    Search.ThreatNodeCounter = 0;
    EXPECT_EQ(ThreatSearch(0, WHITE, 1, 3), WIN_SCORE + 397) << rule;
    EXPECT_EQ(Search.ThreatNodeCounter, 1u);
  }
}

TEST(ThreatSearch, AbortRestoresTheBoardAndStoresNothing) {
  SetSettledPosition(15, RULE_FREESTYLE, FOUR_THEN_DOUBLE_FOUR);
  Settings.max_node.store(0);
  HandSearchLimits();
  Search.NodeCounter = 1024 - 3;  // the third node reaches the check and the limit
  const PatternBoard before = Board;
  EXPECT_EQ(ThreatSearch(0, BLACK, 0, 0), 0);
  EXPECT_EQ(Search.AbortFlag, 1);
  EXPECT_EQ(Search.NodeCounter, 1024u) << "no node after the abort";
  EXPECT_TRUE(SameBoard(before, Board));
  int mx, my;
  EXPECT_EQ(ThreatProbe(0, 400, BLACK, Board.positionHash, &mx, &my), NO_ENTRY);
  // Later the full search proves the win as before.
  Search.AbortFlag = 0;
  Settings.max_node.store(2000000000);
  HandSearchLimits();
  EXPECT_EQ(ThreatSearch(0, BLACK, 0, 0), WIN_SCORE + 396);
}

TEST(ThreatSearch, LimitsAtTheCheckPoint) {
  struct Case {
    const char* name;
    int maxNode;
    int32_t budget;  // relative to the clock; negative: already spent
    int stop;
    bool aborts;
  };
  const Case cases[] = {
      {"node limit", 0, 1000000, 0, true},
      {"time spent", 2000000000, -1000, 0, true},
      {"stop flag", 2000000000, 1000000, 1, true},
      {"think until stopped, time spent", -1, -1000, 0, false},
      {"think until stopped, stop flag", -1, -1000, 1, true},
      {"within limits", 5, 1000000, 0, false},
  };
  for (const Case& c : cases) {
    SetPosition(15, RULE_FREESTYLE, FOUR_THEN_DOUBLE_FOUR);
    Settings.max_node.store(c.maxNode);
    HandSearchLimits();
    SearchStart = NowMs();
    TimeBudget = c.budget;
    StopFlag.store(c.stop);
    Search.NodeCounter = 1023;
    const int v = ThreatSearch(0, BLACK, 0, 0);
    EXPECT_EQ(Search.AbortFlag, c.aborts ? 1 : 0) << c.name;
    EXPECT_EQ(v, c.aborts ? 0 : WIN_SCORE + 396) << c.name;
    StopFlag.store(0);
  }
}

}  // namespace
