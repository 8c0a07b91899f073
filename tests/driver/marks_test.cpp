// BOARD marks (BLOCKED cells) during a think: the pattern board sees them as
// empty, yet no search, shortcut, fallback or opening move puts a stone on
// one, and every make and unmake leaves them in place.
#include <gtest/gtest.h>

#include "driver/driver_fixture.h"
#include "search/positions.h"
#include "search/test_position.h"

namespace {

// Black open four (7,3)-(7,6): five points (7,2) and (7,7); White to move.
void OpenBlackFour() {
  driver_test::AddMoves({{7, 3}, {0, 0}, {7, 4}, {0, 2}, {7, 5}, {0, 4}, {7, 6}});
}

}  // namespace

TEST(Marks, ThreatSearchNeverPlaysOnAMark) {
  using namespace search_test;
  // The attacker's first four, the defender's block of it, and the point of
  // the closing double four.
  const Point marks[] = {{5, 8}, {6, 9}, {7, 8}};
  for (const Point& m : marks) {
    for (int rule : {RULE_FREESTYLE, RULE_STANDARD}) {
      SetSettledPosition(15, rule, FOUR_THEN_DOUBLE_FOUR);
      Board.cells[m.x][m.y] = BLOCKED;
      const PatternBoard before = Board;
      Search.RootDepth = 6;
      ThreatSearch(6, BLACK, 0, 0);
      EXPECT_EQ(Board.cells[m.x][m.y], BLOCKED) << m.x << "," << m.y << " rule " << rule;
      EXPECT_TRUE(SameBoard(before, Board)) << m.x << "," << m.y << " rule " << rule;
    }
  }
}

TEST(Marks, MainSearchLeavesEveryMark) {
  using namespace search_test;
  const Point marks[] = {{5, 8}, {6, 9}, {7, 8}, {7, 9}};
  for (int rule : {RULE_FREESTYLE, RULE_STANDARD, RULE_RENJU}) {
    SetSettledPosition(15, rule, FOUR_THEN_DOUBLE_FOUR);
    for (const Point& m : marks) Board.cells[m.x][m.y] = BLOCKED;
    const PatternBoard before = Board;
    for (int depth = 1; depth <= 4; depth++) SearchRoot(depth, BLACK);
    for (const Point& m : marks) EXPECT_EQ(Board.cells[m.x][m.y], BLOCKED) << "rule " << rule;
    EXPECT_TRUE(SameBoard(before, Board)) << "rule " << rule;
  }
}

TEST(Marks, ShortcutsSkipMarkedPoints) {
  using namespace driver_test;
  FreshGame(15);
  OpenBlackFour();
  RebuildPatternBoard();
  // White faces two fives, one of them marked: one block is left, and the
  // game is not lost.
  Board.cells[7][2] = BLOCKED;
  BestMove = {3, 3};
  EXPECT_EQ(BlockForcedFive(WHITE), 1);
  EXPECT_EQ(BestMove.x, 7);
  EXPECT_EQ(BestMove.y, 7);
  EXPECT_TRUE(PlayWinningThreat(BLACK));
  EXPECT_EQ(BestMove.x, 7);
  EXPECT_EQ(BestMove.y, 7);
  // Both five points marked: nothing to block, no win to play.
  Board.cells[7][7] = BLOCKED;
  BestMove = {3, 3};
  EXPECT_EQ(BlockForcedFive(WHITE), 0);
  EXPECT_FALSE(PlayWinningThreat(BLACK));
  EXPECT_EQ(BestMove.x, 3);
  EXPECT_EQ(BestMove.y, 3);
}

TEST(Marks, ThinksNeverChooseAMark) {
  using namespace driver_test;
  // White to move against an open four whose five points are marked, then
  // Black to move with the same marked five points of its own.
  for (const bool blackToMove : {false, true}) {
    FreshGame(15);
    OpenBlackFour();
    if (blackToMove) AddMoves({{14, 14}});
    RebuildPatternBoard();
    Board.cells[7][2] = Board.cells[7][7] = BLOCKED;
    LastResult = blackToMove ? WIN_SCORE + 1 : 0;
    Search.RootDepth = 1;
    Settings.max_depth.store(3);
    const auto lines = ThinkLines();
    for (const std::string& line : lines) EXPECT_FALSE(StartsWith(line, "ERROR")) << line;
    EXPECT_EQ(Board.cells[7][2], BLOCKED);
    EXPECT_EQ(Board.cells[7][7], BLOCKED);
    const RecordEntry& played = GameRecord.move[GameRecord.count - 1];
    EXPECT_EQ(played.side, blackToMove ? BLACK : WHITE);
    EXPECT_EQ(Board.cells[played.x][played.y], played.side);
  }
  FreshGame();
}

TEST(Marks, OpeningMoveAvoidsAMarkedCentre) {
  using namespace driver_test;
  FreshGame(15);
  Board.cells[7][7] = BLOCKED;
  const auto lines = ThinkLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "6,7");
  EXPECT_EQ(Board.cells[7][7], BLOCKED);
  Board.cells[7][7] = EMPTY;
  FreshGame();
}
