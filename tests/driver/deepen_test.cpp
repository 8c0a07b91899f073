// Iterative deepening in-process: depth, time, node and stop limits, the
// depth cap of the per-ply buffers, decisive results, determinism.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "driver/deepen.h"
#include "driver/driver_fixture.h"
#include "search/root_defence.h"

using namespace driver_test;

namespace {

// A quiet early position, Black to move.
void QuietPosition() { AddMoves({{7, 7}, {8, 8}, {6, 8}, {8, 6}}); }

// Search limits for a think bounded only by nodes (units of 1024).
void NodeBoundedThink(int maxNode) {
  Settings.max_node.store(maxNode);
  Settings.timeout_turn.store(1000000000);
  Settings.time_left.store(1000000000);
}

}  // namespace

TEST(Deepen, MaxDepthOneRunsExactlyOneIteration) {
  FreshGame(15);
  Settings.max_depth.store(1);
  QuietPosition();
  const auto lines = ThinkLines();
  EXPECT_EQ(Search.RootDepth, 1);
  EXPECT_GT(Search.NodeCounter, 0u);
  EXPECT_EQ(GameRecord.count, 5);
  const RecordEntry& own = GameRecord.move[4];
  EXPECT_EQ(lines.back(), std::to_string(own.x) + "," + std::to_string(own.y));
  FreshGame();
}

TEST(Deepen, MaxDepthBoundsTheAcceptedDepth) {
  for (int maxDepth : {2, 3, 4}) {
    FreshGame(15);
    NodeBoundedThink(1000000);
    Settings.max_depth.store(maxDepth);
    QuietPosition();
    ThinkLines();
    EXPECT_LE(Search.RootDepth, maxDepth);
    EXPECT_GE(Search.RootDepth, 1);
  }
  FreshGame();
}

TEST(Deepen, ZeroTimeNeverStartsTheSecondIteration) {
  for (const char* key : {"timeout_turn", "time_left"}) {
    FreshGame(15);
    if (std::strcmp(key, "timeout_turn") == 0)
      Settings.timeout_turn.store(0);
    else
      Settings.time_left.store(15);  // 15 / 16 = 0 ms
    QuietPosition();
    ThinkLines();
    EXPECT_EQ(TimeBudget, 0) << key;
    EXPECT_LE(Search.RootDepth, 1) << key;
  }
  FreshGame();
}

TEST(Deepen, NodeLimitStopsStartingIterations) {
  for (int maxNode : {1, 4, 40}) {
    FreshGame(15);
    NodeBoundedThink(maxNode);
    QuietPosition();
    ThinkLines();
    // The searches abort once the count passes the limit.
    EXPECT_LE(Search.NodeCounter / 1024, static_cast<uint64_t>(maxNode) + 1) << maxNode;
    EXPECT_GE(Search.RootDepth, 1) << maxNode;
  }
  FreshGame();
}

TEST(Deepen, StopFlagBeforeTheThinkStillAnswersWithALegalMove) {
  FreshGame(15);
  QuietPosition();
  StopFlag.store(1);
  const auto lines = ThinkLines();
  StopFlag.store(0);
  EXPECT_LE(Search.RootDepth, 1);
  ASSERT_EQ(GameRecord.count, 5);
  const RecordEntry& own = GameRecord.move[4];
  EXPECT_EQ(lines.back(), std::to_string(own.x) + "," + std::to_string(own.y));
  FreshGame();
}

TEST(Deepen, SameNodeLimitSameMoveAndNodeCount) {
  for (int rule : {0, 1, 2}) {
    Point move[2];
    uint64_t nodes[2];
    int depth[2];
    for (int run = 0; run < 2; run++) {
      FreshGame(15);
      Settings.rule.store(rule);
      NodeBoundedThink(60);
      AddMoves({{7, 7}, {7, 8}, {8, 7}, {6, 6}, {8, 8}, {9, 9}});
      ThinkLines();  // rebuilds: tables cleared
      move[run] = {GameRecord.move[6].x, GameRecord.move[6].y};
      nodes[run] = Search.NodeCounter;
      depth[run] = Search.RootDepth;
    }
    EXPECT_EQ(move[0].x, move[1].x) << rule;
    EXPECT_EQ(move[0].y, move[1].y) << rule;
    EXPECT_EQ(nodes[0], nodes[1]) << rule;
    EXPECT_EQ(depth[0], depth[1]) << rule;
  }
  FreshGame();
}

TEST(Deepen, WinAtTheRootPlaysTheFirstFivePoint) {
  FreshGame(15);
  // Black to move with an open four (7,3)-(7,6): five points (7,2), (7,7).
  AddMoves({{7, 3}, {0, 0}, {7, 4}, {0, 2}, {7, 5}, {0, 4}, {7, 6}, {0, 6}});
  const auto lines = ThinkLines();
  EXPECT_EQ(lines.back(), "7,2");
  EXPECT_EQ(Search.RootDepth, 1);
  EXPECT_EQ(LastResult, WIN_SCORE + 1);
  // The next think (after a White move) plays a five point of its own
  // without searching: the first is now (7,1), which extends the line.
  ASSERT_TRUE(RecordMove(14, 14, false));
  const auto next = ThinkLines();
  EXPECT_EQ(Search.NodeCounter, 0u);
  EXPECT_EQ(next.back(), "7,1");
  FreshGame();
}

TEST(Deepen, ThinkingUntilStoppedIsCappedByThePlyBuffers) {
  // A 5x5 board with two empty points and no five possible for anyone:
  // every iteration is trivial, and with max_node -1 only the cap ends it.
  FreshGame(5);
  const char* rows[5] = {"BBWWB", "WWBBW", "BBWWB", "WWBBW", "BBW.."};
  Point black[12], white[11];
  int nb = 0, nw = 0;
  for (int x = 0; x < 5; x++)
    for (int y = 0; y < 5; y++) {
      if (rows[x][y] == 'B') black[nb++] = {x, y};
      if (rows[x][y] == 'W') white[nw++] = {x, y};
    }
  ASSERT_EQ(nb, 12);
  ASSERT_EQ(nw, 11);
  for (int i = 0; i < 12; i++) {
    GameRecord.move[GameRecord.count++] = {black[i].x, black[i].y, BLACK};
    if (i < 11) GameRecord.move[GameRecord.count++] = {white[i].x, white[i].y, WHITE};
  }
  ASSERT_EQ(GameRecord.count, 23);
  Settings.max_node.store(-1);
  Settings.max_depth.store(100000);
  Settings.timeout_turn.store(0);
  ThinkLines();
  EXPECT_EQ(Search.RootDepth, MAX_PLY - 4);
  FreshGame();
}

// ------------------------------------------------------------------------
// The timed search (search_mode 1): the node search with static cuts,
// under the time manager.

// Its node count and replies under a node limit are checked in fresh
// processes (bench's signatures and the second program's protocol tests):
// every board rebuild of a process draws new hash keys, so two thinks of one
// process can differ by a table collision.

TEST(DeepenTimed, TheSearchStopsAtThePlansHardLimit) {
  struct Case {
    int turn, left;
    int budget;  // the hard limit
  };
  const Case cases[] = {
      {1000, 1000000000, 938},    // no clock: the turn less max(30, turn / 16)
      {30000, 1000000000, 28125},
      {5000, 20000, 1860},        // the clock: three times the planned 18000 / 29 ms
      {5000, 200000, 4688},       // a clock that does not bind
      {0, 1000000000, 0},
  };
  for (const Case& c : cases) {
    FreshGame(15);
    Settings.search_mode.store(1);
    Settings.max_node.store(60);  // the nodes end the think, never the clock
    Settings.timeout_turn.store(c.turn);
    Settings.time_left.store(c.left);
    QuietPosition();
    const auto lines = ThinkLines();
    EXPECT_EQ(TimeBudget, c.budget) << c.turn << " " << c.left;
    ASSERT_EQ(GameRecord.count, 5);
    EXPECT_EQ(lines.back(), std::to_string(GameRecord.move[4].x) + "," + std::to_string(GameRecord.move[4].y));
  }
  FreshGame();
}

TEST(DeepenTimed, LimitsOfTheIterations) {
  // No time: the first iteration at most.
  for (const char* key : {"timeout_turn", "time_left"}) {
    FreshGame(15);
    Settings.search_mode.store(1);
    if (std::strcmp(key, "timeout_turn") == 0)
      Settings.timeout_turn.store(0);
    else
      Settings.time_left.store(15);
    QuietPosition();
    ThinkLines();
    EXPECT_LE(Search.RootDepth, 1) << key;
    EXPECT_EQ(GameRecord.count, 5) << key;
  }
  // The depth limit.
  for (int maxDepth : {1, 3}) {
    FreshGame(15);
    Settings.search_mode.store(1);
    NodeBoundedThink(1000000);
    Settings.max_depth.store(maxDepth);
    QuietPosition();
    ThinkLines();
    EXPECT_GE(Search.RootDepth, 1);
    EXPECT_LE(Search.RootDepth, maxDepth);
  }
  // A stop before the think still answers.
  FreshGame(15);
  Settings.search_mode.store(1);
  QuietPosition();
  StopFlag.store(1);
  ThinkLines();
  StopFlag.store(0);
  EXPECT_LE(Search.RootDepth, 1);
  EXPECT_EQ(GameRecord.count, 5);
  FreshGame();
}

TEST(DeepenTimed, PlaysAWinByThreatsOfThreeThatTheFoursAloneMiss) {
  // White to move wins by threats of three (some nine moves of its own).
  const std::initializer_list<Point> game = {
      {7, 7},  {6, 6}, {9, 6}, {6, 8},  {5, 9},  {6, 7}, {6, 9},  {7, 9}, {7, 8},  {5, 10},
      {6, 5},  {8, 10}, {9, 11}, {8, 7}, {6, 10}, {4, 8}, {4, 6},  {7, 5}, {8, 4},  {6, 11},
      {4, 9},  {3, 9}, {5, 7}, {7, 11}, {6, 12}, {4, 11}, {5, 11}, {3, 10}, {5, 12}};
  struct Case {
    int mode, threads, maxDepth;
  };
  // With a helper, the helper looks beside the iterations; with one
  // iteration only, no helper starts and this thread looks itself.
  const Case cases[] = {{0, 1, 1}, {1, 1, 1}, {1, 2, 1}, {1, 2, 64}};
  std::string winningMove;
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", threads " + std::to_string(c.threads) + ", max_depth " +
                 std::to_string(c.maxDepth));
    FreshGame(15);
    Settings.search_mode.store(c.mode);
    Settings.thread_num.store(c.threads);
    NodeBoundedThink(2000);
    Settings.max_depth.store(c.maxDepth);
    AddMoves(game);
    const auto lines = ThinkLines();
    ASSERT_EQ(GameRecord.count, 30);
    if (c.mode == 0) {
      // One iteration of the staged search sees no win.
      EXPECT_EQ(Search.RootDepth, 1);
      EXPECT_LT(LastResult, MATE_BOUND);
      continue;
    }
    // The timed search proves it after that iteration and plays its first move.
    EXPECT_GE(LastResult, MATE_BOUND);
    const RecordEntry& own = GameRecord.move[29];
    const std::string move = std::to_string(own.x) + "," + std::to_string(own.y);
    EXPECT_EQ(lines.back(), move);
    if (winningMove.empty()) winningMove = move;
    EXPECT_EQ(move, winningMove);
  }
  FreshGame();
}

TEST(DeepenTimed, ChoicesThatLeaveTheOpponentAProvenWinAreSearchedAgainWithoutThem) {
  // White to move: of its moves, only (9,7) and (11,5) do not lose to Black's
  // threats of three. Iterations choose (8,6) at some depths (without the
  // check, the think bounded at 3,000 plays it).
  for (int maxNode : {1000, 2000, 3000, 4000}) {
    SCOPED_TRACE(maxNode);
    FreshGame(15);
    Settings.search_mode.store(1);
    NodeBoundedThink(maxNode);
    AddMoves({{7, 7}, {8, 7}, {8, 8}, {7, 8}, {9, 6}, {6, 6}, {10, 6}});
    const auto lines = ThinkLines();
    EXPECT_TRUE(lines.back() == "9,7" || lines.back() == "11,5") << lines.back();
    EXPECT_GE(Search.RootDepth, DEFENCE_CHECK_DEPTH);
    EXPECT_EQ(RefutedRoot.count, 0);  // emptied for the next think
  }
  FreshGame();
}
