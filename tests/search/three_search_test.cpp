// Wins by threats of three and four: found where the fours alone find none
// (long ones in early positions of real games too), bounded by the threats
// and the budget allowed, the move that loses to such a win told from one
// that holds, every claimed win holding against every defence to its end,
// and the board left as it was found.
#include "search/three_search.h"

#include <gtest/gtest.h>

#include <iterator>

#include "rules/forbidden.h"
#include "search/positions.h"
#include "search/test_position.h"

namespace {

using namespace search_test;

// White to move wins by threats of three (some nine moves of its own); it has
// no win by fours alone. From a game.
const std::vector<std::string> WHITE_WINS_BY_THREES = {
    "...............", "...............", "...............", ".........OO....", "......X.OX.O...",
    ".......X.XOXX..", ".....XOOOXXOX..", ".....O.XXO.O...", "....X..O..O....", "......X....X...",
};

// White to move. Without Black's forbidden points, the point (8,7) loses to
// Black's threats of three and (5,8) holds. From a freestyle game, where
// (8,7) was played and lost.
const std::vector<std::string> WHITE_TO_CHOOSE = {
    "...............", "...............", "...............", "...............",
    "...............", "...............", "........O.O....", ".......XOXX....",
    "........OOX....", "........XOX....", ".........XO....", "..........X....",
};

// Sets up the position and searches it from an empty table: the fours alone
// find nothing, the search of threats finds a win whose first move is on an
// empty point and is a threat (a four or an open three), and the board is
// left as it was found.
ThreeSearchResult ExpectWinByThrees(int rule, int side, const std::vector<std::string>& rows, int attacks,
                                    int64_t budget) {
  SetSettledPosition(15, rule, rows);
  const PatternBoard before = Board;
  EXPECT_LE(ThreatSearch(0, side, 0, 0), 0);
  ClearThreeSearchTable();
  const ThreeSearchResult r = ThreeSearch(0, side, attacks, budget);
  EXPECT_GT(r.value, 0);
  EXPECT_TRUE(onBoard(r.move.x, r.move.y));
  if (onBoard(r.move.x, r.move.y)) {
    EXPECT_EQ(Board.cells[r.move.x][r.move.y], EMPTY);
    EXPECT_GE(Board.pointInfo[r.move.x][r.move.y].ShapeWeightSum[side - 1], 34);
  }
  EXPECT_TRUE(SameBoard(before, Board));
  return r;
}

TEST(ThreeSearch, FindsTheWinThatFoursAloneMiss) {
  for (int rule : {RULE_FREESTYLE, RULE_STANDARD}) {
    SCOPED_TRACE(rule);
    const ThreeSearchResult r = ExpectWinByThrees(rule, WHITE, WHITE_WINS_BY_THREES, 8, 200000);
    ASSERT_GT(r.value, 0);
    EXPECT_LT(WIN_SCORE + PLY_BUDGET - r.value, 40);  // the win's length in plies
    // The stored proof answers the same question at once.
    const uint64_t nodes = Search.NodeCounter;
    EXPECT_EQ(ThreeSearch(0, WHITE, 8, 200000).value, r.value);
    EXPECT_LT(Search.NodeCounter - nodes, 10u);
  }
}

TEST(ThreeSearch, ProvesNothingBeyondItsThreatsOrBudget) {
  SetSettledPosition(15, RULE_FREESTYLE, WHITE_WINS_BY_THREES);
  const PatternBoard before = Board;
  struct Case {
    int attacks;
    int64_t budget;
  };
  for (const Case c : {Case{0, 200000}, Case{2, 200000}, Case{8, 50}}) {
    ClearThreeSearchTable();
    const uint64_t nodes = Search.NodeCounter;
    const ThreeSearchResult r = ThreeSearch(0, WHITE, c.attacks, c.budget);
    EXPECT_EQ(r.value, 0) << c.attacks << " " << c.budget;
    EXPECT_EQ(r.move.x, -1);
    // The budget counts every position, those of the searches of fours too,
    // up to the last one that found it spent.
    if (c.budget < 1000) {
      EXPECT_LT(Search.NodeCounter - nodes, 1000u);
    }
    EXPECT_TRUE(SameBoard(before, Board));
  }
  // White, with two stones against three, has no such win in a quiet opening.
  SetSettledPosition(15, RULE_FREESTYLE, QUIET_OPENING);
  ClearThreeSearchTable();
  EXPECT_EQ(ThreeSearch(0, WHITE, 8, 200000).value, 0);
}

TEST(ThreeSearch, TellsTheMoveThatLosesFromOneThatHolds) {
  for (int rule : {RULE_FREESTYLE, RULE_STANDARD}) {
    struct Case {
      Point move;
      bool loses;
    };
    for (const Case c : {Case{{8, 7}, true}, Case{{5, 8}, false}}) {
      SetSettledPosition(15, rule, WHITE_TO_CHOOSE);
      ClearThreeSearchTable();
      makeMove(c.move.x, c.move.y, WHITE);
      const PatternBoard before = Board;
      const int v = ThreeSearch(0, BLACK, 20, 50000).value;
      EXPECT_EQ(v > 0, c.loses) << rule << " " << c.move.x << "," << c.move.y;
      EXPECT_TRUE(SameBoard(before, Board)) << rule;
    }
  }
}

// Renju positions of games: Black to move wins by threats of three, and so
// does White to move, Black defending without its forbidden points.
const std::vector<std::string> RENJU_BLACK_WINS = {
    "...............", "...............", "...............", "...............", "...............",
    "...............", "...............", "...............", "...OX.X.X......", "....O.X..O.....",
    "...XOOOOX......", "....OXXX.O.....", ".....XO........",
};
const std::vector<std::string> RENJU_WHITE_WINS = {
    "...............", "...............", "...X...........", "...O...........", "...O.OXO.X.....",
    "...OXXXO.......", "..X.OXOX.......", "..OXXXXO.......", "...O.OXO.......", ".O.OOX.XOX.....",
    "...X.XO.O......", "..XOXX..X......", "...X.O.........", "..O.O..........",
};

// Early positions of freestyle games against another engine, where the side
// to move has a long win by threats of three and none by fours alone; a
// stronger engine's search confirmed each win (in 22 to 32 of its plies).
struct LongWin {
  int side;
  std::vector<std::string> rows;
};
const LongWin LONG_WINS[] = {
    {WHITE,
     {"...............", "...............", "...............", "...............", "...............",
      ".....O.O.X.....", "......XOO......", ".....XOX.X.....", "........X......"}},
    {BLACK,
     {"...............", "...............", "...............", "...............", "...............",
      "...............", "......O........", "......XX.O.....", "......OOX.X....", ".........X.....",
      "..........O...."}},
    {BLACK,
     {"...............", "...............", "...............", "...............", "...............",
      "...............", "........O......", ".......XXO.....", ".......OXOX....", "......O..OX....",
      ".......XOX....."}},
};

// These take more positions than the driving thread's look may visit: the
// helper's look finds them.
TEST(ThreeSearch, FindsLongWinsInEarlyGamePositions) {
  for (size_t i = 0; i < std::size(LONG_WINS); i++) {
    SCOPED_TRACE(i);
    ExpectWinByThrees(RULE_FREESTYLE, LONG_WINS[i].side, LONG_WINS[i].rows, ROOT_THREE_ATTACKS, HELPER_THREE_BUDGET);
  }
}

// Attacker moves: more than any win the search may claim.
constexpr int TO_THE_END = 40;

// Plays the attacker's claimed first move and answers it with every move the
// defender may make: none may give the defender a five, and after each the
// attacker must still win, at once, by fours, or by threats of three found
// afresh; that win's first move is tried the same way, and so on to the end
// of the win. Returns the defences after which the claim fails.
int DefencesThatHold(int side, Point move, int levels, int64_t budget) {
  const int opp = Opponent(side);
  makeMove(move.x, move.y, side);
  const PointSet& fives = Board.FivePoints[opp - 1];
  int held = 0;
  for (int x = 0; x < BoardSize; x++)
    for (int y = 0; y < BoardSize; y++) {
      if (Board.cells[x][y] != EMPTY || ForbiddenFor(x, y, opp)) continue;
      if ((fives.cols[x] >> y) & 1) {
        ADD_FAILURE() << "defence " << x << "," << y << " makes five after " << move.x << "," << move.y;
        held++;
        continue;
      }
      makeMove(x, y, opp);
      const bool now = ImmediateWin(0, side) != 0 || ThreatSearch(0, side, 0, 0) > 0;
      if (!now) {
        ClearThreeSearchTable();
        const ThreeSearchResult t = ThreeSearch(0, side, ROOT_THREE_ATTACKS, budget);
        if (t.value <= 0) {
          ADD_FAILURE() << "defence " << x << "," << y << " holds after " << move.x << "," << move.y;
          held++;
        } else if (levels > 1) {
          held += DefencesThatHold(side, t.move, levels - 1, budget);
        }
      }
      unmakeMove(x, y, opp);
    }
  unmakeMove(move.x, move.y, side);
  return held;
}

// A claimed win is a win: the defender's every answer, not only those the
// search lists, leaves the attacker one, all the way to a five or a win by
// fours (which the search of fours proves).
TEST(ThreeSearch, ClaimedWinsHoldAgainstEveryDefence) {
  struct Case {
    int rule;
    int side;
    const std::vector<std::string>* rows;
    int64_t budget;
  };
  const Case cases[] = {
      {RULE_FREESTYLE, WHITE, &WHITE_WINS_BY_THREES, ROOT_THREE_BUDGET},
      {RULE_FREESTYLE, BLACK, &LONG_WINS[1].rows, HELPER_THREE_BUDGET},
      {RULE_RENJU, BLACK, &RENJU_BLACK_WINS, ROOT_THREE_BUDGET},
      {RULE_RENJU, WHITE, &RENJU_WHITE_WINS, ROOT_THREE_BUDGET},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule * 10 + c.side);
    SetSettledPosition(15, c.rule, *c.rows);
    const PatternBoard before = Board;
    ClearThreeSearchTable();
    const ThreeSearchResult r = ThreeSearch(0, c.side, ROOT_THREE_ATTACKS, c.budget);
    ASSERT_GT(r.value, 0);
    EXPECT_EQ(DefencesThatHold(c.side, r.move, TO_THE_END, c.budget), 0);
    EXPECT_TRUE(SameBoard(before, Board));
  }
}

}  // namespace
