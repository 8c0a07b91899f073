// Main search: decisive positions at node entry, forced blocks, wins by
// fours, defences, Renju restrictions, the threat-result mapping, aborts at
// the root, determinism under a node limit, and the per-ply buffer guard.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <thread>
#include <utility>

#include "search/positions.h"
#include "search/test_position.h"

namespace {

using namespace search_test;

bool TakenAtRoot(int x, int y) { return Search.VisitStamp[0][x][y] == Search.SlotCounter[0]; }

// Every point the root took lies in the allowed set.
void ExpectRootTookOnly(const std::set<std::pair<int, int>>& allowed, const char* name) {
  for (int x = 0; x < BoardSize; x++)
    for (int y = 0; y < BoardSize; y++)
      if (TakenAtRoot(x, y)) {
        EXPECT_TRUE(allowed.count({x, y})) << name << ": took " << x << "," << y;
      }
}

TEST(SearchNode, DecisivePositionsAtTheRoot) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int side;
  };
  const Case cases[] = {
      {"own five point", BLACK_FOUR, BLACK},
      {"both have five points, black to move", BOTH_FOURS, BLACK},
      {"both have five points, white to move", BOTH_FOURS, WHITE},
      {"own open-four point", Swapped(WHITE_OPEN_THREE), BLACK},
  };
  for (int rule : ALL_RULES)
    for (const Case& c : cases)
      for (int depth : {1, 4}) {
        SetPosition(15, rule, c.rows);
        EXPECT_EQ(SearchRoot(depth, c.side), WIN_SCORE + depth) << c.name << " rule " << rule;
        EXPECT_EQ(Search.NodeCounter, 1u) << c.name;
        EXPECT_EQ(BestMove.x, -1) << "the root sets no move for an immediate win";
      }
}

TEST(SearchNode, RenjuOpenFourWithForbiddenFirstPointIsNotAnImmediateWin) {
  for (int rule : ALL_RULES) {
    SetPosition(15, rule, OPEN_THREE_FIRST_POINT_DOUBLE_FOUR);
    const int v = SearchRoot(3, BLACK);
    if (rule == RULE_RENJU) {
      EXPECT_LT(v, WIN_SCORE + 3);
      EXPECT_GE(v, MATE_BOUND) << "the other open-four point still wins";
      EXPECT_FALSE(TakenAtRoot(7, 4)) << "the double four is never played";
      EXPECT_EQ(BestMove.x, 7);
      EXPECT_EQ(BestMove.y, 8);
    } else {
      EXPECT_EQ(v, WIN_SCORE + 3) << rule;
    }
  }
}

TEST(SearchNode, ForcedBlockIsTheOnlyMoveAtAnyDepth) {
  for (int rule : ALL_RULES) {
    SetPosition(15, rule, BLACK_FOUR);
    const int v = SearchRoot(4, WHITE);
    EXPECT_EQ(BestMove.x, 7) << rule;
    EXPECT_EQ(BestMove.y, 3) << rule;
    EXPECT_GT(v, -MATE_BOUND);
    EXPECT_EQ(Search.OnlyMoveFlag, 1);
    ExpectRootTookOnly({{7, 3}}, "forced block");
    // Below the horizon: a node of depth 0 still searches the block, and only it.
    for (int depth : {0, -3}) {
      SetPosition(15, rule, BLACK_FOUR);
      Search.RootDepth = 2;
      const int p = Search.RootDepth - depth;
      const int nodeValue = SearchNode(depth, -50, 50, WHITE, 0);
      EXPECT_EQ(Search.InteriorNodeCount, 1u);
      EXPECT_EQ(Search.SearchedMoveTotal, 1.0);
      EXPECT_EQ(Search.VisitStamp[p][7][3], Search.SlotCounter[p]);
      EXPECT_GT(nodeValue, -MATE_BOUND);
    }
  }
}

TEST(SearchNode, WinByContinuousFours) {
  for (int rule : {RULE_FREESTYLE, RULE_STANDARD}) {
    for (int depth : {1, 3}) {
      SetPosition(15, rule, FOUR_THEN_DOUBLE_FOUR);
      EXPECT_GE(SearchRoot(depth, BLACK), MATE_BOUND) << rule << " depth " << depth;
    }
    // Below the root the threat search proves it: r + depth - 400.
    SetPosition(15, rule, FOUR_THEN_DOUBLE_FOUR);
    Search.RootDepth = 5;
    const int r = ThreatSearch(3, BLACK, 0, 0);
    ASSERT_EQ(r, WIN_SCORE + 396);
    ClearTables();
    EXPECT_EQ(SearchNode(3, -1, 0, BLACK, 0), r + 3 - 400) << rule;
    EXPECT_EQ(Search.InteriorNodeCount, 0u) << "decided before move generation";
    int mx[3], my[3];
    EXPECT_EQ(TransProbe(3, -1, 0, BLACK, mx, my, 1), WIN_SCORE - 1) << "stored as exact";
  }
}

TEST(SearchNode, DefenceAgainstAnOpenThree) {
  for (int rule : ALL_RULES)
    for (const OpenThreeDefence& c : OPEN_THREE_DEFENCES) {
      SetPosition(15, rule, c.rows);
      const int v = SearchRoot(4, BLACK);
      EXPECT_GT(v, -MATE_BOUND) << c.name;
      EXPECT_TRUE(c.defences.count({BestMove.x, BestMove.y})) << c.name << " " << BestMove.x << "," << BestMove.y;
      ExpectRootTookOnly(c.defences, c.name);
    }
}

TEST(SearchNode, RenjuBlackWhoseOnlyBlockIsForbiddenLoses) {
  for (int depth : {3, 6}) {
    SetPosition(15, RULE_RENJU, WHITE_FOUR_ON_BLACK_DOUBLE_THREE);
    EXPECT_EQ(SearchRoot(depth, BLACK), -9999998 - depth);
    EXPECT_EQ(Search.SearchedMoveTotal, 0.0);
  }
  struct Window {
    int alpha, beta, expected;
  };
  const Window windows[] = {{-5, 5, -5}, {-6, -5, -6}, {-ROOT_WINDOW, ROOT_WINDOW, -9999998 - 2}};
  for (const Window& w : windows) {
    SetPosition(15, RULE_RENJU, WHITE_FOUR_ON_BLACK_DOUBLE_THREE);
    Search.RootDepth = 4;
    EXPECT_EQ(SearchNode(2, w.alpha, w.beta, BLACK, 0), w.expected) << w.alpha;
  }
  for (int rule : {RULE_FREESTYLE, RULE_STANDARD}) {
    SetPosition(15, rule, WHITE_FOUR_ON_BLACK_DOUBLE_THREE);
    EXPECT_GT(SearchRoot(3, BLACK), -MATE_BOUND) << rule;
    EXPECT_EQ(BestMove.x, 7);
    EXPECT_EQ(BestMove.y, 7);
  }
}

TEST(SearchNode, RenjuForbiddenDoubleFourIsNeverPlayed) {
  for (int depth : {2, 4}) {
    SetPosition(15, RULE_RENJU, DOUBLE_FOUR_POINT);
    SearchRoot(depth, BLACK);
    EXPECT_FALSE(TakenAtRoot(7, 8));
    EXPECT_FALSE(BestMove.x == 7 && BestMove.y == 8);
    EXPECT_NE(BestMove.x, -1);
  }
  // In freestyle the same point wins: two fives follow.
  SetPosition(15, RULE_FREESTYLE, DOUBLE_FOUR_POINT);
  EXPECT_GE(SearchRoot(2, BLACK), MATE_BOUND);
  makeMove(7, 8, BLACK);
  Search.RootDepth = 2;
  EXPECT_LE(SearchNode(2, -ROOT_WINDOW, ROOT_WINDOW, WHITE, 0), -MATE_BOUND);
}

TEST(SearchNode, NodeWithoutMovesOnAFullBoardIsADraw) {
  // 5x5 filled except (2,2), with no five for anyone: after the last stone
  // the board is full.
  SetPosition(5, RULE_FREESTYLE, {"XXOOX", "OOXXO", "XX.OX", "OOXXO", "XXOOX"});
  EXPECT_EQ(SearchRoot(2, BLACK), 0) << "the only move leads to a full board";
  EXPECT_EQ(BestMove.x, 2);
  Search.RootDepth = 2;
  makeMove(2, 2, BLACK);
  EXPECT_EQ(SearchNode(1, -10, 10, WHITE, 4), 0);
  unmakeMove(2, 2, BLACK);
}

// Runs the deepening as the driver does until the node limit stops it.
struct DeepeningResult {
  Point move;
  uint64_t nodes;
  int depth;
  int value;
};
DeepeningResult DeepenUntilAbort(int side) {
  DeepeningResult result{NO_POINT, 0, 0, 0};
  for (int d = 1; d < 60; d++) {
    Search.RootDepth = d;
    Search.OnlyMoveFlag = 0;
    const int v = SearchNode(d, -ROOT_WINDOW, ROOT_WINDOW, side, 0);
    if (Search.AbortFlag && v == 0) break;
    result = {BestMove, Search.NodeCounter, d, v};
    if (Search.AbortFlag || v >= MATE_BOUND || v <= -MATE_BOUND) break;
  }
  result.nodes = Search.NodeCounter;
  return result;
}

TEST(SearchNode, SameMoveAndNodeCountOnEveryRun) {
  // Each run builds the board on a new thread, whose key generator starts
  // afresh, as the first build of a process does.
  for (int rule : ALL_RULES) {
    DeepeningResult runs[2];
    for (DeepeningResult& run : runs) {
      std::thread worker([&] {
        SetPosition(15, rule, QUIET_OPENING);
        Settings.max_node.store(40);
        HandSearchLimits();
        run = DeepenUntilAbort(WHITE);
      });
      worker.join();
    }
    EXPECT_EQ(runs[0].move.x, runs[1].move.x) << rule;
    EXPECT_EQ(runs[0].move.y, runs[1].move.y) << rule;
    EXPECT_EQ(runs[0].nodes, runs[1].nodes) << rule;
    EXPECT_EQ(runs[0].depth, runs[1].depth);
    EXPECT_EQ(runs[0].value, runs[1].value);
    EXPECT_GE(runs[0].depth, 5);
    // Stopped at the first check past the limit (a child already started
    // may still count itself).
    EXPECT_GE(runs[0].nodes, 41u * 1024);
    EXPECT_LT(runs[0].nodes, 41u * 1024 + 16);
  }
}

// Parses "MESSAGE REALTIME <word> x,y" lines.
bool PointLine(const std::string& line, const char* word, int* x, int* y) {
  const std::string prefix = std::string("MESSAGE REALTIME ") + word + " ";
  return StartsWith(line, prefix.c_str()) && std::sscanf(line.c_str() + prefix.size(), "%d,%d", x, y) == 2;
}

TEST(SearchNode, AbortAtTheRootKeepsTheBestCompletedMove) {
  int usable = 0, discarded = 0;
  for (int extra = 0; extra < 40; extra += 3) {
    // The iterations before fill the table, as in a think.
    SetPosition(15, RULE_FREESTYLE, QUIET_OPENING);
    for (int d = 1; d < 8; d++) SearchRoot(d, WHITE);
    Settings.max_node.store(static_cast<int32_t>(Search.NodeCounter / 1024) + extra);
    HandSearchLimits();
    Settings.show_detail.store(1);
    HandSearchLimits();
    int v = 0;
    const auto lines = CapturedLines([&] { v = SearchRoot(8, WHITE); });
    if (!Search.AbortFlag) continue;
    // Root moves finished: DONE lines of points the root took (the sweeps
    // report untaken points), less the move the abort interrupted.
    int done = 0, x, y;
    Point best = NO_POINT;
    int bestValue = 0;
    bool afterFirstMove = false;
    for (const std::string& line : lines) {
      if (PointLine(line, "DONE", &x, &y) && TakenAtRoot(x, y)) {
        done++;
        afterFirstMove = true;
      }
      if (afterFirstMove && PointLine(line, "BEST", &x, &y)) best = {x, y};
      if (StartsWith(line, "MESSAGE REALTIME VAL ")) bestValue = std::atoi(line.c_str() + 21);
    }
    const int completed = done - 1;
    if (completed < 2) {
      EXPECT_EQ(v, 0) << extra;
      discarded++;
      continue;
    }
    usable++;
    EXPECT_NE(v, 0) << extra;
    EXPECT_EQ(BestMove.x, best.x) << extra;
    EXPECT_EQ(BestMove.y, best.y) << extra;
    EXPECT_EQ(v == 1 ? 0 : v, bestValue) << extra;
  }
  EXPECT_GT(usable, 0);
  EXPECT_GT(discarded, 0);
}

TEST(SearchNode, DeepIterationsStayWithinThePlyBuffers) {
  // A small board and an iteration deeper than the buffers: extensions and
  // chains of internal searches run into the last slots.
  for (int rule : ALL_RULES) {
    SetSettledPosition(7, rule, {".......", "..X....", "...O...", "..XO...", "...X...", "......."});
    const PatternBoard before = Board;
    Settings.max_node.store(60);
    HandSearchLimits();
    SearchRoot(MAX_PLY - 4, WHITE);
    EXPECT_EQ(Search.AbortFlag, 1);
    EXPECT_TRUE(SameBoard(before, Board)) << rule;
    // Inner nodes reached the last inner slot; their children were leaves.
    int deepest = 0;
    for (int k = 0; k < MAX_PLY; k++)
      if (Search.SlotCounter[k] != 0) deepest = k;
    EXPECT_EQ(deepest, MAX_PLY - 4) << rule;
  }
}

TEST(SearchNode, LimitsAtTheCheckPoints) {
  struct Case {
    const char* name;
    int maxNode;
    bool timeSpent;
    bool aborts;
  };
  const Case cases[] = {
      {"node limit", 1, false, true},
      {"time spent", 2000000000, true, true},
      {"think until stopped, time spent", -1, true, false},
      {"no limit reached", 2000000000, false, false},
  };
  for (const Case& c : cases) {
    SetPosition(15, RULE_FREESTYLE, QUIET_OPENING);
    Settings.max_node.store(c.maxNode);
    HandSearchLimits();
    if (c.timeSpent) TimeBudget = 0;
    SearchRoot(6, WHITE);
    EXPECT_EQ(Search.AbortFlag, c.aborts ? 1 : 0) << c.name;
    if (c.aborts) {
      EXPECT_EQ(Search.NodeCounter % 1024, 0u) << c.name;
    }
  }
}

TEST(SearchNode, ThinkUntilStoppedEndsOnTheStopFlag) {
  SetSettledPosition(7, RULE_FREESTYLE, {".......", "..X....", "...O...", "..XO...", "...X...", "......."});
  const PatternBoard before = Board;
  Settings.max_node.store(-1);
  HandSearchLimits();
  TimeBudget = 0;  // spent: ignored when thinking until stopped
  // Raised before the search, so the outcome does not depend on how fast the
  // machine is: the first check point must end it.
  StopFlag.store(1);
  SearchRoot(MAX_PLY - 4, WHITE);
  EXPECT_EQ(Search.AbortFlag, 1);
  EXPECT_EQ(Search.NodeCounter % 1024, 0u) << "stopped at a check point";
  EXPECT_TRUE(SameBoard(before, Board));
  StopFlag.store(0);
}

}  // namespace
