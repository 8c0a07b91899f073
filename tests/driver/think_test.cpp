// The think driver in-process: opening move, shortcuts, one-ply fallback,
// rule line and rebuild, table resizing, and playing the chosen move.
#include <gtest/gtest.h>

#include <cstdio>

#include "driver/driver_fixture.h"
#include "rules/forbidden.h"
#include "search/trans_table.h"
#include "threat/threat_table.h"

using namespace driver_test;

namespace {

// Black four (7,3)-(7,6) with the end at (7,2) taken by White: one five
// point for Black, (7,7); White to move.
void ClosedBlackFour() {
  AddMoves({{7, 3}, {7, 2}, {7, 4}, {0, 2}, {7, 5}, {0, 4}, {7, 6}});
}

// Black open four (7,3)-(7,6): five points (7,2) and (7,7); White to move.
void OpenBlackFour() {
  AddMoves({{7, 3}, {0, 0}, {7, 4}, {0, 2}, {7, 5}, {0, 4}, {7, 6}});
}

// A quiet early position, Black to move.
void QuietPosition() {
  AddMoves({{7, 7}, {8, 8}, {6, 8}, {8, 6}});
}

}  // namespace

TEST(OpeningMove, CentreOrNearestUnblockedPoint) {
  const struct {
    int size;
    std::vector<Point> blocked;
    Point expected;
  } cases[] = {
      {15, {}, {7, 7}},
      {20, {}, {10, 10}},
      {15, {{7, 7}}, {6, 7}},
      {15, {{7, 7}, {6, 7}}, {7, 6}},
      {15, {{7, 7}, {6, 7}, {7, 6}, {7, 8}, {8, 7}}, {5, 7}},
      {1, {}, {0, 0}},
  };
  for (const auto& c : cases) {
    FreshGame(c.size);
    for (const Point& p : c.blocked) BlockTable[p.x][p.y].store(1);
    const auto lines = ThinkLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), std::to_string(c.expected.x) + "," + std::to_string(c.expected.y)) << c.size;
    ASSERT_EQ(GameRecord.count, 1);
    EXPECT_EQ(GameRecord.move[0].x, c.expected.x);
    EXPECT_EQ(GameRecord.move[0].y, c.expected.y);
    EXPECT_EQ(Search.NodeCounter, 0u);
  }
  FreshGame();
}

TEST(OpeningMove, FreshReportIsTheZeroSummary) {
  FreshGame(15);
  const auto lines = ThinkLines();
  const std::vector<std::string> expected = {"MESSAGE 0.0 | 0 | 0 | 0ms | 0.0 | 0 | 4 | 0 ", "MESSAGE ", "7,7"};
  EXPECT_EQ(lines, expected);
}

TEST(OpeningMove, EveryPointBlockedAnswersMinusOneUnrecorded) {
  FreshGame(15);
  for (int x = 0; x < 15; x++)
    for (int y = 0; y < 15; y++) BlockTable[x][y].store(1);
  const auto lines = ThinkLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "ERROR my move [-1,-1]");
  EXPECT_EQ(lines.back(), "-1,-1");
  EXPECT_EQ(GameRecord.count, 0);
  FreshGame();
}

TEST(PlayMove, MarkedCentreOnABuiltBoardIsNeitherChosenNorRecorded) {
  // A built board whose centre holds a BOARD winning-point mark: the opening
  // rule passes over the centre as over a blocked point, and the mark stays.
  FreshGame(15);
  RebuildPatternBoard();
  Board.cells[7][7] = BLOCKED;
  const auto lines = ThinkLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "MESSAGE ");
  EXPECT_EQ(lines.back(), "6,7");
  ASSERT_EQ(GameRecord.count, 1);
  EXPECT_EQ(Board.cells[6][7], BLACK);
  EXPECT_EQ(Board.cells[7][7], BLOCKED);
  Board.cells[7][7] = EMPTY;
  FreshGame();
}

TEST(Shortcuts, BlockingASingleFiveKeepsLastResult) {
  FreshGame(15);
  ClosedBlackFour();
  RebuildPatternBoard();
  LastResult = 42;
  const auto lines = ThinkLines();
  EXPECT_EQ(lines.back(), "7,7");
  EXPECT_EQ(LastResult, 42);
  EXPECT_EQ(Search.NodeCounter, 0u);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "MESSAGE 0.0 | 0 | 0 | 0ms | 0.0 | 0 | 4 | 42 ");
  EXPECT_EQ(GameRecord.count, 8);
  EXPECT_EQ(Board.cells[7][7], WHITE);
}

TEST(Shortcuts, TwoFivesBlockTheFirstAndExpectTheLoss) {
  FreshGame(15);
  OpenBlackFour();
  RebuildPatternBoard();
  const auto lines = ThinkLines();
  EXPECT_EQ(lines.back(), "7,2");
  EXPECT_EQ(LastResult, -WIN_SCORE);
  EXPECT_EQ(Search.NodeCounter, 0u);
  // w = -10000000 (depth 0): clamped, unhappy.
  EXPECT_EQ(lines[0], "MESSAGE 0.0 | 0 | 0 | 0ms | 0.0 | 0 | 4 | -10000 :-(");
}

TEST(Shortcuts, DirectResults) {
  FreshGame(15);
  OpenBlackFour();
  RebuildPatternBoard();
  // White to move faces two fives; Black (not to move) has them itself.
  BestMove = {3, 3};
  EXPECT_EQ(BlockForcedFive(WHITE), 2);
  EXPECT_EQ(BestMove.x, 7);
  EXPECT_EQ(BestMove.y, 2);
  BestMove = {3, 3};
  EXPECT_EQ(BlockForcedFive(BLACK), 0);
  EXPECT_EQ(BestMove.x, 3);
  EXPECT_TRUE(PlayWinningThreat(BLACK));
  EXPECT_EQ(BestMove.x, 7);
  EXPECT_EQ(BestMove.y, 2);
  BestMove = {3, 3};
  EXPECT_FALSE(PlayWinningThreat(WHITE));
  EXPECT_EQ(BestMove.x, 3);
  EXPECT_EQ(BestMove.y, 3);
}

TEST(Shortcuts, WinFoundAtThePreviousRootIsPlayedWithoutSearch) {
  FreshGame(15);
  // Black to move with an open four of its own after White's reply.
  AddMoves({{7, 3}, {0, 0}, {7, 4}, {0, 2}, {7, 5}, {0, 4}, {7, 6}, {0, 6}});
  RebuildPatternBoard();
  LastResult = WIN_SCORE + 1;
  Search.RootDepth = 1;
  const auto lines = ThinkLines();
  EXPECT_EQ(lines.back(), "7,2");
  EXPECT_EQ(Search.NodeCounter, 0u);
  EXPECT_EQ(LastResult, WIN_SCORE + 1);
  // w = value - depth = WIN_SCORE.
  EXPECT_EQ(lines[0], "MESSAGE 0.0 | 1 | 1 | 0ms | 0.0 | 0 | 4 | 10000 :-)");
}

TEST(SearchPath, RuleLineAndRebuildForEachRuleValue) {
  const struct {
    int sent;
    const char* line;
    int built;
    int window;
  } cases[] = {
      {0, "MESSAGE Rule Gomoku (Freestyle)", 0, 4},
      {1, "MESSAGE Rule Gomoku (Standard)", 1, 5},
      {2, "MESSAGE Rule Renju", 2, 5},
      {4, "MESSAGE Rule Renju", 2, 5},
      {5, "MESSAGE Rule Renju", 2, 5},
  };
  for (const auto& c : cases) {
    FreshGame(15);
    Settings.rule.store(c.sent);
    Settings.max_node.store(0);
    QuietPosition();
    const auto lines = ThinkLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.line);
    EXPECT_EQ(BuiltRule, c.built);
    EXPECT_EQ(halfWindow, c.window);
    EXPECT_EQ(GameRecord.count, 5);
    // A second think under the same rule does not rebuild.
    const auto again = ThinkLines();
    ASSERT_FALSE(again.empty());
    EXPECT_FALSE(StartsWith(again[0], "MESSAGE Rule")) << again[0];
  }
  FreshGame();
}

TEST(SearchPath, NodeLimitZeroPlaysTheOnePlyFallback) {
  for (int rule : {0, 1, 2}) {
    FreshGame(15);
    Settings.rule.store(rule);
    QuietPosition();
    RebuildPatternBoard();
    BestMove = NO_POINT;
    ASSERT_EQ(PickFallbackMove(BLACK), 0);
    const Point fallback = BestMove;
    ASSERT_TRUE(onBoard(fallback.x, fallback.y));

    BuiltRule = -1;
    Settings.max_node.store(0);
    const auto lines = ThinkLines();
    EXPECT_EQ(lines.back(), std::to_string(fallback.x) + "," + std::to_string(fallback.y));
    EXPECT_EQ(Search.NodeCounter, 0u);
    EXPECT_EQ(Search.RootDepth, 0);
    EXPECT_EQ(LastResult, 0);
    EXPECT_EQ(Board.cells[fallback.x][fallback.y], BLACK);
  }
  FreshGame();
}

TEST(SearchPath, FirstRebuildOfTheProcessCountsTwoHundredMilliseconds) {
  FreshGame(15);
  Settings.max_node.store(0);
  QuietPosition();
  FirstBuildPending = true;
  ThinkLines();
  EXPECT_FALSE(FirstBuildPending);
  // SearchStart now holds the elapsed milliseconds.
  EXPECT_GE(SearchStart, 200);
  const int64_t first = SearchStart;

  BuiltRule = -1;  // the next think rebuilds again
  ThinkLines();
  EXPECT_FALSE(FirstBuildPending);
  EXPECT_LT(SearchStart, first) << "only the first rebuild is charged";
  EXPECT_LT(SearchStart, 200);
  FreshGame();
}

TEST(SearchPath, HashSizeChangeResizesAndClearsTablesUnchangedKeepsThem) {
  FreshGame(15);
  Settings.max_node.store(0);  // no search touches the tables
  Settings.hash_size.store(1024);
  QuietPosition();
  ThinkLines();
  ASSERT_EQ(TransBucketCount, 1024);
  ASSERT_EQ(ThreatBucketCount, 1024);
  ASSERT_NE(TransTable[0], nullptr);
  ASSERT_NE(ThreatTable[0], nullptr);

  TransEntry marked{};
  marked.key = 0x5eed1234u;
  marked.bound = BOUND_EXACT;
  SaveTransEntry(TransTable[0][3].entry[1], marked);
  ThreatEntry threatMarked{};
  threatMarked.key = 0x7a11e5ull << 32;
  SaveThreatEntry(ThreatTable[1][5].slot[0], threatMarked);
  ThinkLines();  // opponent's turn is skipped: the driver just plays again
  EXPECT_EQ(TransBucketCount, 1024);
  EXPECT_EQ(LoadTransEntry(TransTable[0][3].entry[1]).key, 0x5eed1234u);
  EXPECT_EQ(LoadThreatEntry(ThreatTable[1][5].slot[0]).key, 0x7a11e5ull << 32);

  Settings.hash_size.store(2048);
  ThinkLines();
  EXPECT_EQ(TransBucketCount, 2048);
  EXPECT_EQ(ThreatBucketCount, 2048);
  EXPECT_NE(LoadTransEntry(TransTable[0][3].entry[1]).key, 0x5eed1234u);
  EXPECT_NE(LoadThreatEntry(ThreatTable[1][5].slot[0]).key, 0x7a11e5ull << 32);

  // Back to the default size for the other tests.
  Settings.hash_size.store(524288);
  FreshGame();
}

TEST(Fallback, EveryPointBlockedOrForbiddenLeavesBestMove) {
  // Freestyle: every empty point blocked.
  FreshGame(15);
  QuietPosition();
  RebuildPatternBoard();
  for (int x = 0; x < 15; x++)
    for (int y = 0; y < 15; y++) BlockTable[x][y].store(1);
  BestMove = {3, 4};
  EXPECT_EQ(PickFallbackMove(BLACK), 1);
  EXPECT_EQ(BestMove.x, 3);
  EXPECT_EQ(BestMove.y, 4);

  // Renju, Black to move: (7,7) is a double three; block all other points.
  FreshGame(15);
  Settings.rule.store(2);
  AddMoves({{7, 8}, {0, 0}, {7, 9}, {0, 14}, {8, 7}, {14, 0}, {9, 7}, {14, 14}});
  RebuildPatternBoard();
  ASSERT_TRUE(IsForbidden(7, 7));
  int forbidden = 0;
  for (int x = 0; x < 15; x++)
    for (int y = 0; y < 15; y++) {
      if (Board.cells[x][y] != EMPTY) continue;
      if (IsForbidden(x, y))
        forbidden++;
      else
        BlockTable[x][y].store(1);
    }
  ASSERT_GE(forbidden, 1);
  BestMove = {3, 4};
  EXPECT_EQ(PickFallbackMove(BLACK), 1);
  EXPECT_EQ(BestMove.x, 3);
  EXPECT_EQ(BestMove.y, 4);
  // White may play the points forbidden to Black.
  EXPECT_EQ(PickFallbackMove(WHITE), 0);
  ASSERT_TRUE(onBoard(BestMove.x, BestMove.y));
  EXPECT_FALSE(IsBlocked(BestMove.x, BestMove.y));
  EXPECT_TRUE(IsForbidden(BestMove.x, BestMove.y));
  FreshGame();
}

// With no point fit for the fallback, a think must still answer with an
// empty point, never with the previous move's occupied one.
TEST(Fallback, ThinkWithNoQualifyingPointStillPlaysAnEmptyPoint) {
  FreshGame(15);
  Settings.rule.store(2);
  Settings.max_depth.store(2);
  AddMoves({{7, 8}, {0, 0}, {7, 9}, {0, 14}, {8, 7}, {14, 0}, {9, 7}, {14, 14}});
  RebuildPatternBoard();
  for (int x = 0; x < 15; x++)
    for (int y = 0; y < 15; y++)
      if (Board.cells[x][y] == EMPTY && !IsForbidden(x, y)) BlockTable[x][y].store(1);
  BestMove = {7, 8};  // occupied: what an earlier think left
  const auto lines = ThinkLines();
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) EXPECT_FALSE(StartsWith(line, "ERROR")) << line;
  int x = -1, y = -1;
  ASSERT_EQ(std::sscanf(lines.back().c_str(), "%d,%d", &x, &y), 2) << lines.back();
  ASSERT_TRUE(onBoard(x, y));
  EXPECT_EQ(GameRecord.count, 9);
  EXPECT_EQ(GameRecord.move[8].x, x);
  EXPECT_EQ(GameRecord.move[8].y, y);
  EXPECT_FALSE(IsBlocked(x, y));
  FreshGame();
}

TEST(Fallback, BlocksTheOpponentsFive) {
  // Every White move but (7,7) leaves Black a five point.
  for (int rule : {0, 1, 2}) {
    FreshGame(15);
    Settings.rule.store(rule);
    ClosedBlackFour();
    RebuildPatternBoard();
    EXPECT_EQ(PickFallbackMove(WHITE), 0);
    EXPECT_EQ(BestMove.x, 7);
    EXPECT_EQ(BestMove.y, 7);
  }
  FreshGame();
}

TEST(Renju, ForcedBlockOnAForbiddenPointIsNotPlayed) {
  // White's only five point (7,7) is a double three for Black: the block
  // would be illegal, so Black answers with some legal move instead.
  FreshGame(15);
  Settings.rule.store(2);
  AddMoves({{7, 8}, {3, 3}, {7, 9}, {4, 4}, {8, 7}, {5, 5}, {9, 7}, {6, 6}, {2, 2}, {0, 14}});
  RebuildPatternBoard();
  ASSERT_TRUE(IsForbidden(7, 7));
  BestMove = {3, 4};
  EXPECT_EQ(BlockForcedFive(BLACK), 0);
  EXPECT_EQ(BestMove.x, 3);

  const auto lines = ThinkLines();
  ASSERT_EQ(GameRecord.count, 11);
  const RecordEntry& own = GameRecord.move[10];
  EXPECT_FALSE(own.x == 7 && own.y == 7);
  EXPECT_EQ(lines.back(), std::to_string(own.x) + "," + std::to_string(own.y));
  for (const auto& line : lines) EXPECT_FALSE(StartsWith(line, "ERROR")) << line;
  // The position is lost.
  EXPECT_LE(LastResult, -MATE_BOUND);
  FreshGame();
}

TEST(Renju, WinningThreatSkipsAForbiddenOpenFour) {
  // Black's open-four points are (7,3), a four-four and so forbidden, and
  // (7,7). The shortcut does not play (7,3); the search finds the win.
  FreshGame(15);
  Settings.rule.store(2);
  AddMoves({{7, 4}, {3, 3}, {7, 5}, {0, 0}, {7, 6}, {0, 14}, {4, 3}, {14, 0}, {5, 3}, {14, 14}, {6, 3}, {0, 7}});
  RebuildPatternBoard();
  ASSERT_TRUE(IsForbidden(7, 3));
  ASSERT_FALSE(IsForbidden(7, 7));
  BestMove = {3, 4};
  EXPECT_FALSE(PlayWinningThreat(BLACK));
  EXPECT_EQ(BestMove.x, 3);

  LastResult = WIN_SCORE + 1;  // as if the previous root had seen a win
  Search.RootDepth = 1;
  const auto lines = ThinkLines();
  EXPECT_EQ(lines.back(), "7,7");
  FreshGame();
}
