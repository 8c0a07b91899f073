// The check of a root move against the opponent's proven wins: fives, wins
// by fours and by threats of three found, fours of the mover's own that
// force the answer, and a look stopped by a limit.
#include "search/root_defence.h"

#include <gtest/gtest.h>

#include "search/test_position.h"

using namespace search_test;

namespace {

// White (O) to move, from a freestyle game: Black's stones on the diagonal
// and the column leave White two moves that Black's threats of three do not
// beat, (9,7) and (11,5). (8,6), which the search of one iteration prefers
// at depths 8 and 9, and (9,5), played in the game, both lose to them.
const std::vector<std::string> EARLY_ATTACK = {
    "...............", "...............", "...............", "...............",
    "...............", "...............", "......O........", ".......XO......",
    ".......OX......", "......X........", "......X........",
};

// White to move against Black's open three on row 3; White has three of
// its own on row 10.
const std::vector<std::string> OPEN_THREE = {
    "...............", "...............", "...............", ".....XXX.......",
    "...............", "...............", "...............", "...............",
    "...............", "...............", ".....OOO.......",
};

// The same, but Black has a four on row 3 (its five point at (3,7)).
const std::vector<std::string> FOUR = {
    "...............", "...............", "...............", "..OXXXX........",
    "...............", "...............", "...............", "...............",
    "...............", "...............", ".....OOO.......",
};

struct Case {
  const std::vector<std::string>* rows;
  Point move;
  bool refuted;
  const char* why;
};

}  // namespace

TEST(RootDefence, TellsTheMovesThatLeaveTheOpponentAProvenWin) {
  const Case cases[] = {
      {&EARLY_ATTACK, {8, 6}, true, "threats of three"},
      {&EARLY_ATTACK, {9, 5}, true, "threats of three"},
      {&EARLY_ATTACK, {9, 7}, false, "holds"},
      {&EARLY_ATTACK, {11, 5}, false, "holds"},
      {&OPEN_THREE, {12, 12}, true, "the open three becomes an open four"},
      {&OPEN_THREE, {3, 4}, false, "blocked: a plain four at most"},
      {&OPEN_THREE, {10, 8}, false, "a four of White's own forces the answer"},
      {&FOUR, {12, 12}, true, "the five is left"},
      {&FOUR, {10, 8}, true, "Black's five comes before White's"},
      {&FOUR, {3, 7}, false, "blocked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetSettledPosition(15, RULE_FREESTYLE, *c.rows);
    Search.RootDepth = 1;
    const PatternBoard before = Board;
    EXPECT_EQ(OpponentWinsAfter(WHITE, c.move, DEFENCE_CHECK_BUDGET), c.refuted) << c.move.x << "," << c.move.y;
    EXPECT_FALSE(Search.AbortFlag);
    EXPECT_TRUE(SameBoard(before, Board));
  }
  // Every other move of the first position loses (those that are no four).
  SetSettledPosition(15, RULE_FREESTYLE, EARLY_ATTACK);
  Search.RootDepth = 1;
  int holding = 0;
  for (int x = 0; x < 15; x++)
    for (int y = 0; y < 15; y++)
      if (Board.cells[x][y] == EMPTY && !OpponentWinsAfter(WHITE, {x, y}, DEFENCE_CHECK_BUDGET)) holding++;
  EXPECT_EQ(holding, 2);
}

TEST(RootDefence, ALookStoppedByALimitProvesNothing) {
  SetSettledPosition(15, RULE_FREESTYLE, EARLY_ATTACK);
  Search.RootDepth = 1;
  StopFlag.store(1);
  Search.NodeCounter = 1023;  // the next position tests the limits
  const PatternBoard before = Board;
  EXPECT_FALSE(OpponentWinsAfter(WHITE, {8, 6}, DEFENCE_CHECK_BUDGET));
  EXPECT_TRUE(Search.AbortFlag);
  EXPECT_TRUE(SameBoard(before, Board));
  StopFlag.store(0);
  Search.AbortFlag = 0;
}
