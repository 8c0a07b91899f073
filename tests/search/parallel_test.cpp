// The parallel search: the thread count, helpers that leave the deciding
// thread's board and result alone, node counts of every thread, and the stop
// request and node limit ending all threads.
#include "search/parallel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "driver/deepen.h"
#include "driver/table_setup.h"
#include "eval/threat_lists.h"
#include "search/positions.h"
#include "search/test_position.h"

using namespace search_test;

namespace {

struct Outcome {
  Point move;
  uint64_t nodes;
  int depth;
};

// One deepening as the think runs it on a quiet opening, White to move,
// with fresh tables, on `threads` search threads and a node limit. It runs
// on a new thread, whose key generator starts afresh, as in a new process.
Outcome Deepen(int threads, int maxNode) {
  Outcome o{NO_POINT, 0, 0};
  std::thread([&] {
    SetPosition(15, RULE_FREESTYLE, QUIET_OPENING);
    Settings.thread_num.store(threads);
    Settings.max_node.store(maxNode);
    Search.NodeCounter = 0;
    DeepenSearch(WHITE, 0);
    Settings.thread_num.store(1);
    Settings.max_node.store(2000000000);
    o = {BestMove, Search.NodeCounter, Search.RootDepth};
  }).join();
  return o;
}

TEST(Parallel, ThreadCountIsClamped) {
  const int cases[][2] = {{0, 1}, {-5, 1}, {1, 1}, {3, 3}, {64, 64}, {65, 64}, {1000, 64}, {1, 1}};
  for (const auto& c : cases) {
    SetSearchThreads(c[0]);
    EXPECT_EQ(SearchThreads(), c[1]) << c[0];
  }
}

TEST(Parallel, TheNextThinkTakesTheThreadCount) {
  for (int threads : {2, 1, 4}) {
    const Outcome o = Deepen(threads, 30);
    EXPECT_EQ(SearchThreads(), threads);
    EXPECT_TRUE(onBoard(o.move.x, o.move.y)) << threads;
  }
  SetSearchThreads(1);
}

TEST(Parallel, HelpersLeaveTheBoardAndAddTheirNodes) {
  for (int rule : ALL_RULES) {
    SetSettledPosition(15, rule, QUIET_OPENING);
    const PatternBoard before = Board;
    // Iterations until the node limit ends one, as the deepening runs them.
    Settings.max_node.store(60);
    HandSearchLimits();
    SetSearchThreads(4);
    StartHelpers(WHITE);
    Point move = NO_POINT;
    for (int d = 1; d < 60 && !Search.AbortFlag; d++) {
      Search.RootDepth = d;
      Search.OnlyMoveFlag = 0;
      SearchNode(d, -ROOT_WINDOW, ROOT_WINDOW, WHITE, 0);
      if (!Search.AbortFlag) move = BestMove;
    }
    const uint64_t own = Search.NodeCounter;
    StopHelpers();
    SetSearchThreads(1);
    Settings.max_node.store(2000000000);
    EXPECT_EQ(Search.AbortFlag, 1);
    EXPECT_TRUE(SameBoard(before, Board)) << rule;
    EXPECT_TRUE(onBoard(move.x, move.y) && Board.cells[move.x][move.y] == EMPTY) << rule;
    EXPECT_GE(Search.RootDepth, 1);
    // The limit is on the nodes of all threads: reached by all of them
    // together, and this thread alone never counts past it.
    EXPECT_GE(Search.NodeCounter, 61u * 1024) << rule;
    EXPECT_LE(own, 61u * 1024 + 16) << rule;
    EXPECT_GT(Search.NodeCounter, own) << rule;
    EXPECT_EQ(HelperNodes(), 0u) << "published counts are taken in once";
  }
}

TEST(Parallel, OneThreadAfterSeveralSearchesAsBefore) {
  // Helpers that are idle change nothing: the single-thread deepening gives
  // the same move and node count before and after a parallel one.
  const Outcome first = Deepen(1, 40);
  Deepen(4, 40);
  const Outcome again = Deepen(1, 40);
  EXPECT_EQ(first.move.x, again.move.x);
  EXPECT_EQ(first.move.y, again.move.y);
  EXPECT_EQ(first.nodes, again.nodes);
  EXPECT_EQ(first.depth, again.depth);
}

TEST(Parallel, TheStopRequestEndsEveryThread) {
  // A think until stopped on four threads, stopped from another thread.
  SetPosition(15, RULE_FREESTYLE, QUIET_OPENING);
  Settings.thread_num.store(4);
  Settings.max_node.store(-1);
  std::thread stopper([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    StopFlag.store(1);
  });
  DeepenSearch(WHITE, 0);
  stopper.join();
  EXPECT_TRUE(onBoard(BestMove.x, BestMove.y));
  EXPECT_EQ(HelperNodes(), 0u);
  StopFlag.store(0);
  Settings.thread_num.store(1);
  Settings.max_node.store(2000000000);
}

TEST(Parallel, EachThreadOwnsItsState) {
  EXPECT_GE(PerSearchThreadBytes(), sizeof(PatternBoard) + sizeof Search.PvTable + sizeof Eval.PlyMoveList);
  EXPECT_EQ(EngineMemoryBytes(4) - EngineMemoryBytes(1), 3 * PerSearchThreadBytes());
  // A new thread starts from its own empty board and counters.
  SetPosition(15, RULE_FREESTYLE, QUIET_OPENING);
  Search.NodeCounter = 12345;
  uint64_t seenNodes = 1;
  int seenCell = -1;
  std::thread([&] {
    seenNodes = Search.NodeCounter;
    seenCell = Board.cells[7][7];
  }).join();
  EXPECT_EQ(seenNodes, 0u);
  EXPECT_EQ(seenCell, EMPTY);
  EXPECT_NE(Board.cells[7][7], EMPTY);
}

}  // namespace
