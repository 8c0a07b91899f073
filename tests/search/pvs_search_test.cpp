// The principal-variation search: tactical positions it must solve through a
// whole think, win and loss values that carry their distance (the same at
// every depth and through the table), the board left as found, the node
// limit on one and two threads, the same result on every run, and the stop
// request of a think that runs until stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>
#include <utility>

#include "driver/driver_fixture.h"
#include "rules/forbidden.h"
#include "search/parallel.h"
#include "search/positions.h"
#include "search/pvs_search.h"
#include "search/pvs_state.h"
#include "search/test_position.h"
#include "support/engine_process.h"

namespace {

using namespace search_test;
using PointSet = std::set<std::pair<int, int>>;

// Black's (7,7) makes two open threes, row 7 and column 7: the winning point
// in freestyle, forbidden under Renju.
const std::vector<std::string> BLACK_DOUBLE_THREE_POINT = {
    "...............", "...............", "..O.........O..", "...............",
    "...............", ".......X.......", ".......X.......", ".....XX........",
    "...............", "...............", "...............", "...............",
    "..O.........O..",
};

// White's open four (7,4)-(7,7), Black to move with nothing of its own.
const std::vector<std::string> WHITE_OPEN_FOUR = {
    "...............", "...............", "...............", "...X.......X...",
    "...............", "...............", "...............", "....OOOO.......",
    "...............", "...............", "...............", "...X.......X...",
};

// White has two open threes (rows 3 and 11) that no one stone blocks, Black
// to move: lost. Black's closed three (7,9)-(7,11) gives one four, (7,12) or
// (7,13), which puts the loss off by two plies.
const std::vector<std::string> TWO_THREES_AND_A_DELAYING_FOUR = {
    "...............", "...............", "...............", "...OOO.........",
    "...............", "...............", "...............", "........OXXX...",
    "...............", "...............", "...............", "...OOO.........",
};

// Black wins by continuous fours, with a five point on the board four plies
// on: for one, (5,8) makes a four down the diagonal from (2,11), and after
// the block (6,7), (7,8) makes two fours. No move wins sooner.
const std::vector<std::string> CONTINUOUS_FOURS = {
    "...............", "............O..", "...........X...", "........O.X....",
    "........XXO....", "...............", "........X......", "....OXXX.......",
};

// The same with a double three far from it, at (12,4), which leaves an
// open-four point on the board two plies on: the nearer win.
const std::vector<std::string> FOURS_AND_A_DOUBLE_THREE = {
    "...............", "............O..", "...........X...", "........O.X....",
    "........XXO....", "...............", "........X......", "....OXXX.......",
    "...............", "...............", "....X..........", "....X..........",
    "..XX...........",
};

// The points of DOUBLE_FOUR_POINT after which Black, in freestyle, has a
// five or an open-four point on the board two plies on, whatever White does.
const PointSet DOUBLE_FOUR_WINS = {{4, 9}, {4, 10}, {5, 7}, {6, 7}, {7, 8}};

// ------------------------------------------------------------------------
// Whole thinks of the principal-variation search.

struct ThinkOutcome {
  Point move;      // the move written
  bool recorded;   // it went into the record as the side to move's stone
  int value;       // LastResult
  int depth;       // Search.RootDepth
  uint64_t nodes;  // Search.NodeCounter (every thread)
};

// Black's forbidden points of a Renju position.
PointSet ForbiddenPoints(const std::vector<std::string>& rows) {
  SetPosition(15, RULE_RENJU, rows);
  PointSet points;
  for (int x = 0; x < BoardSize; x++)
    for (int y = 0; y < BoardSize; y++)
      if (Board.cells[x][y] == EMPTY && IsForbidden(x, y)) points.insert({x, y});
  return points;
}

// Puts the stones of a diagram into an empty record, `side` to move: when
// the count of stones would give the move to the other side, one stone of
// the side not to move goes into the far corner (14,0).
void RecordDiagram(const std::vector<std::string>& rows, int side) {
  for (int x = 0; x < static_cast<int>(rows.size()); x++)
    for (int y = 0; y < static_cast<int>(rows[x].size()); y++)
      if (rows[x][y] == 'X' || rows[x][y] == 'O')
        GameRecord.move[GameRecord.count++] = {x, y, rows[x][y] == 'X' ? BLACK : WHITE};
  if (GameRecord.count % 2 + 1 != side) GameRecord.move[GameRecord.count++] = {14, 0, Opponent(side)};
}

// Settings of a think of the principal-variation search bounded by nodes
// (units of 1024) and depth only; the clock never ends it.
void PvsSettings(int rule, int maxNode, int maxDepth = 400, int threads = 1) {
  Settings.search_mode.store(2);
  Settings.rule.store(rule);
  Settings.max_node.store(maxNode);
  Settings.max_depth.store(maxDepth);
  Settings.thread_num.store(threads);
  Settings.timeout_turn.store(1000000000);
  Settings.time_left.store(1000000000);
}

ThinkOutcome RunThink() {
  const int side = GameRecord.count % 2 + 1;
  const int before = GameRecord.count;
  const auto lines = driver_test::ThinkLines();
  ThinkOutcome o{NO_POINT, false, LastResult, Search.RootDepth, Search.NodeCounter};
  if (!lines.empty()) std::sscanf(lines.back().c_str(), "%d,%d", &o.move.x, &o.move.y);
  const RecordEntry& last = GameRecord.move[GameRecord.count - 1];
  o.recorded = GameRecord.count == before + 1 && last.x == o.move.x && last.y == o.move.y && last.side == side;
  return o;
}

ThinkOutcome PvsThink(int rule, const std::vector<std::string>& rows, int side, int maxNode, int maxDepth = 400) {
  driver_test::FreshGame(15);
  PvsSettings(rule, maxNode, maxDepth);
  RecordDiagram(rows, side);
  return RunThink();
}

// Back to the defaults of the other tests.
void EndPvsThinks() {
  driver_test::FreshGame();
  Settings.search_mode.store(0);
  SetSearchThreads(1);
}

enum Expect { WINS, LOSES, HOLDS, ANY_VALUE };

TEST(PvsThink, TacticalPositions) {
  struct Case {
    const char* name;
    std::vector<int> rules;
    std::vector<std::string> rows;
    int side;
    PointSet answers;  // empty: any legal move
    Point never;       // a point that must not be played
    Expect value;
  };
  const std::vector<int> all(std::begin(ALL_RULES), std::end(ALL_RULES));
  const std::vector<int> gomoku = {RULE_FREESTYLE, RULE_STANDARD};
  const std::vector<int> renju = {RULE_RENJU};
  const Case cases[] = {
      {"own four: the five", all, BLACK_FOUR, BLACK, {{7, 3}}, NO_POINT, WINS},
      {"opponent's four: the block", all, BLACK_FOUR, WHITE, {{7, 3}}, NO_POINT, HOLDS},
      {"own open three: the open four", all, Swapped(WHITE_OPEN_THREE), BLACK, {{7, 4}, {7, 8}}, NO_POINT, WINS},
      {"continuous fours", gomoku, CONTINUOUS_FOURS, BLACK, {}, NO_POINT, WINS},
      {"double three", gomoku, BLACK_DOUBLE_THREE_POINT, BLACK, {{7, 7}}, NO_POINT, WINS},
      {"the nearer of two wins", gomoku, FOURS_AND_A_DOUBLE_THREE, BLACK, {{12, 4}}, NO_POINT, WINS},
      {"opponent's open three", all, WHITE_OPEN_THREE, BLACK, {{7, 4}, {7, 8}}, NO_POINT, HOLDS},
      {"opponent's split three", all, WHITE_SPLIT_THREE, BLACK, {{7, 3}, {7, 5}, {7, 8}}, NO_POINT, HOLDS},
      {"opponent's open four", all, WHITE_OPEN_FOUR, BLACK, {{7, 3}, {7, 8}}, NO_POINT, LOSES},
      {"a lost position: the delaying four", all, TWO_THREES_AND_A_DELAYING_FOUR, BLACK, {{7, 12}, {7, 13}},
       NO_POINT, LOSES},
      {"Renju: the double-three point is never played", renju, BLACK_DOUBLE_THREE_POINT, BLACK, {}, {7, 7},
       ANY_VALUE},
      {"Renju: the double-four point is never played", renju, DOUBLE_FOUR_POINT, BLACK, {}, {7, 8}, ANY_VALUE},
      {"Renju: the only block is forbidden", renju, WHITE_FOUR_ON_BLACK_DOUBLE_THREE, BLACK, {}, {7, 7}, LOSES},
      {"the same block allowed: it makes a winning double three", gomoku, WHITE_FOUR_ON_BLACK_DOUBLE_THREE,
       BLACK, {{7, 7}}, NO_POINT, WINS},
      {"double four", gomoku, DOUBLE_FOUR_POINT, BLACK, DOUBLE_FOUR_WINS, NO_POINT, WINS},
  };
  for (const Case& c : cases)
    for (int rule : c.rules) {
      SCOPED_TRACE(std::string(c.name) + ", rule " + std::to_string(rule));
      const PointSet forbidden =
          rule == RULE_RENJU && c.side == BLACK ? ForbiddenPoints(c.rows) : PointSet{};
      if (c.never.x >= 0 && rule == RULE_RENJU) {
        ASSERT_TRUE(forbidden.count({c.never.x, c.never.y})) << "the position is not as drawn";
      }
      const ThinkOutcome o = PvsThink(rule, c.rows, c.side, 100, 12);
      ASSERT_TRUE(o.recorded) << "move " << o.move.x << "," << o.move.y;
      if (!c.answers.empty()) {
        EXPECT_TRUE(c.answers.count({o.move.x, o.move.y})) << "played " << o.move.x << "," << o.move.y;
      }
      EXPECT_FALSE(o.move.x == c.never.x && o.move.y == c.never.y);
      EXPECT_FALSE(forbidden.count({o.move.x, o.move.y})) << "forbidden " << o.move.x << "," << o.move.y;
      if (c.value == WINS) {
        EXPECT_GE(o.value, MATE_BOUND);
      } else if (c.value == LOSES) {
        EXPECT_LE(o.value, -MATE_BOUND);
      } else if (c.value == HOLDS) {
        EXPECT_FALSE(IsDecisive(o.value)) << o.value;
      }
    }
  EndPvsThinks();
}

// ------------------------------------------------------------------------
// Root searches.

TEST(PvsSearch, WinsAndLossesCarryTheirDistance) {
  struct Case {
    const char* name;
    int rule;
    std::vector<std::string> rows;
    int side;
    int value;
    bool rootMove;   // the root chooses a move (not for a win on the spot)
    PointSet moves;  // the moves it may choose; empty: any
  };
  const Case cases[] = {
      {"five point on the board", RULE_FREESTYLE, BLACK_FOUR, BLACK, PvsWinAt(0), false, {}},
      {"open-four point on the board", RULE_FREESTYLE, Swapped(WHITE_OPEN_THREE), BLACK, PvsWinAt(0), false, {}},
      {"double three", RULE_FREESTYLE, BLACK_DOUBLE_THREE_POINT, BLACK, PvsWinAt(2), true, {{7, 7}}},
      {"double four", RULE_FREESTYLE, DOUBLE_FOUR_POINT, BLACK, PvsWinAt(2), true, DOUBLE_FOUR_WINS},
      {"continuous fours", RULE_FREESTYLE, CONTINUOUS_FOURS, BLACK, PvsWinAt(4), true, {}},
      {"continuous fours, standard rule", RULE_STANDARD, CONTINUOUS_FOURS, BLACK, PvsWinAt(4), true, {}},
      {"the nearer of two wins", RULE_FREESTYLE, FOURS_AND_A_DOUBLE_THREE, BLACK, PvsWinAt(2), true, {{12, 4}}},
      {"opponent's open four", RULE_FREESTYLE, WHITE_OPEN_FOUR, BLACK, -PvsWinAt(1), true, {{7, 3}, {7, 8}}},
      {"a four delays the loss", RULE_FREESTYLE, TWO_THREES_AND_A_DELAYING_FOUR, BLACK, -PvsWinAt(3), true,
       {{7, 12}, {7, 13}}},
      {"Renju: the only block is forbidden", RULE_RENJU, WHITE_FOUR_ON_BLACK_DOUBLE_THREE, BLACK, -PvsWinAt(1),
       false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Deepening on the same tables: the values read back from the table
    // must keep their distance too.
    SetPosition(15, c.rule, c.rows);
    PvsNewSearch();
    for (int depth = 1; depth <= 5; depth++) {
      SCOPED_TRACE("depth " + std::to_string(depth));
      BestMove = NO_POINT;
      const PvsRootResult r = PvsSearchRoot(depth, -ROOT_WINDOW, ROOT_WINDOW, c.side);
      EXPECT_TRUE(r.complete);
      EXPECT_EQ(r.value, c.value) << r.value - c.value << " off";
      EXPECT_EQ(r.hasMove, c.rootMove);
      if (!r.hasMove) continue;
      const Point m = BestMove;
      if (!c.moves.empty()) {
        EXPECT_TRUE(c.moves.count({m.x, m.y})) << m.x << "," << m.y;
      }
      // One ply on, the other side sees the same end one ply nearer.
      makeMove(m.x, m.y, c.side);
      const PvsRootResult next = PvsSearchRoot(depth, -ROOT_WINDOW, ROOT_WINDOW, Opponent(c.side));
      EXPECT_EQ(next.value, -(c.value + (c.value > 0 ? 1 : -1))) << "after " << m.x << "," << m.y;
      unmakeMove(m.x, m.y, c.side);
    }
  }
  // The nearer win is worth more, the nearer loss less.
  EXPECT_GT(PvsWinAt(0), PvsWinAt(2));
  EXPECT_LT(-PvsWinAt(1), -PvsWinAt(3));
}

TEST(PvsSearch, OnlyBlockForbiddenLeavesNoRootMove) {
  SetPosition(15, RULE_RENJU, WHITE_FOUR_ON_BLACK_DOUBLE_THREE);
  PvsNewSearch();
  const PvsRootResult r = PvsSearchRoot(3, -ROOT_WINDOW, ROOT_WINDOW, BLACK);
  EXPECT_EQ(r.rootMoves, 0);
  EXPECT_FALSE(r.hasMove);
  EXPECT_EQ(BestMove.x, -1) << "no move is chosen for the root";
}

TEST(PvsSearch, TheBoardIsLeftAsFound) {
  const std::vector<std::string>* positions[] = {&QUIET_OPENING, &WHITE_OPEN_THREE, &FOUR_THEN_DOUBLE_FOUR,
                                                 &WHITE_FOUR_ON_BLACK_DOUBLE_THREE, &TWO_THREES_AND_A_DELAYING_FOUR};
  for (int rule : ALL_RULES)
    for (const auto* rows : positions)
      for (int side : {BLACK, WHITE})
        // Iterations that complete until the node limit stops one deep in the tree.
        for (int maxNode : {3, 40}) {
          SetSettledPosition(15, rule, *rows);
          const PatternBoard before = Board;
          Settings.max_node.store(maxNode);
          HandSearchLimits();
          PvsNewSearch();
          for (int depth = 1; depth <= 12 && !Search.AbortFlag; depth++)
            PvsSearchRoot(depth, -ROOT_WINDOW, ROOT_WINDOW, side);
          EXPECT_TRUE(SameBoard(before, Board)) << "rule " << rule << " side " << side << " max_node " << maxNode;
        }
  Settings.max_node.store(2000000000);
}

// ------------------------------------------------------------------------
// Node limit, determinism, threads, stop.

// A quiet early position, White to move.
void QuietGame(int rule, int maxNode, int threads = 1) {
  driver_test::FreshGame(15);
  PvsSettings(rule, maxNode, 400, threads);
  RecordDiagram(QUIET_OPENING, WHITE);
}

TEST(PvsThink, NodeLimitEndsTheThinkWithALegalMove) {
  for (int rule : ALL_RULES)
    for (int maxNode : {1, 10, 60}) {
      QuietGame(rule, maxNode);
      const ThinkOutcome o = RunThink();
      SCOPED_TRACE("rule " + std::to_string(rule) + " max_node " + std::to_string(maxNode));
      EXPECT_TRUE(o.recorded) << o.move.x << "," << o.move.y;
      // The searches stop at the first check past the limit; no iteration
      // starts once a quarter of it is spent.
      EXPECT_LE(o.nodes, (static_cast<uint64_t>(maxNode) + 1) * 1024 + 16);
      EXPECT_GE(o.nodes, static_cast<uint64_t>(maxNode) * 1024 / 4);
      EXPECT_GE(o.depth, 1);
    }
  EndPvsThinks();
}

TEST(PvsThink, SameNodeLimitSameMoveAndNodeCount) {
  for (int rule : ALL_RULES) {
    SCOPED_TRACE(rule);
    // Two thinks in a row on this thread (the second after the first left
    // its killers, history and table entries), and one on a new thread.
    ThinkOutcome runs[3];
    for (int i = 0; i < 2; i++) {
      QuietGame(rule, 60);
      runs[i] = RunThink();
    }
    std::thread([&] {
      QuietGame(rule, 60);
      runs[2] = RunThink();
    }).join();
    for (const ThinkOutcome& o : runs) {
      EXPECT_EQ(o.move.x, runs[0].move.x);
      EXPECT_EQ(o.move.y, runs[0].move.y);
      EXPECT_EQ(o.nodes, runs[0].nodes);
      EXPECT_EQ(o.depth, runs[0].depth);
      EXPECT_EQ(o.value, runs[0].value);
    }
    EXPECT_GE(runs[0].depth, 3);
  }
  EndPvsThinks();
}

TEST(PvsThink, NodeLimitHoldsForTheNodesOfEveryThread) {
  constexpr int MAX_NODE = 100;
  constexpr uint64_t LIMIT = (MAX_NODE + 1) * 1024;
  for (int rule : ALL_RULES) {
    SCOPED_TRACE(rule);
    // Iterations on two threads, as the deepening runs them but without its
    // test before each one, until the node limit stops one.
    SetSettledPosition(15, rule, QUIET_OPENING);
    const PatternBoard before = Board;
    Settings.max_node.store(MAX_NODE);
    HandSearchLimits();
    SetSearchThreads(2);
    PvsNewSearch();
    Point move = NO_POINT;
    for (int d = 1; d < 60 && !Search.AbortFlag; d++) {
      AnnounceIteration(d);
      if (d == 2) StartHelpers(WHITE, SEARCH_MODE_PVS);
      const PvsRootResult r = PvsSearchRoot(d, -ROOT_WINDOW, ROOT_WINDOW, WHITE);
      if (r.complete) move = BestMove;
    }
    const uint64_t own = Search.NodeCounter;
    StopHelpers();
    SetSearchThreads(1);
    EXPECT_EQ(Search.AbortFlag, 1);
    EXPECT_TRUE(SameBoard(before, Board));
    EXPECT_TRUE(onBoard(move.x, move.y) && Board.cells[move.x][move.y] == EMPTY);
    // The limit is on the nodes of both threads: reached by both together,
    // never by this one alone; each thread counting to it on its own would
    // come to about twice as many.
    EXPECT_GE(Search.NodeCounter, LIMIT);
    EXPECT_LE(own, LIMIT + 16);
    EXPECT_LE(Search.NodeCounter, LIMIT + LIMIT / 4);
    EXPECT_EQ(HelperNodes(), 0u);
  }
  Settings.max_node.store(2000000000);
  // A whole think on two threads stays within it too, and plays.
  for (int rule : ALL_RULES) {
    QuietGame(rule, MAX_NODE, 2);
    const ThinkOutcome o = RunThink();
    EXPECT_TRUE(o.recorded) << rule;
    EXPECT_LE(o.nodes, LIMIT + LIMIT / 4) << rule;
  }
  EndPvsThinks();
}

TEST(PvsThink, ThinkUntilStoppedEndsOnTheStopFlag) {
  // The worker is never joined and still waits on its signal at exit, where
  // the signal's destructor would wait for it: the process leaves as the
  // engine does, without destructors, keeping the exit status.
  on_exit([](int status, void*) { std::_Exit(status); }, nullptr);
  StartWorker();
  for (bool stopBeforeStart : {true, false}) {
    SCOPED_TRACE(stopBeforeStart ? "stopped before the think" : "stopped during the think");
    QuietGame(RULE_FREESTYLE, -1);
    Settings.timeout_turn.store(0);  // no time at all: only the stop ends it
    testing::internal::CaptureStdout();
    if (stopBeforeStart) {
      StartThinking();
      StopThinking();
    } else {
      StartThinking();
      std::this_thread::sleep_for(std::chrono::milliseconds(ScaledTimeout(100)));
      StopThinking();
    }
    const auto lines = SplitLines(testing::internal::GetCapturedStdout());
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(GameRecord.count, 6);
    const RecordEntry& own = GameRecord.move[5];
    EXPECT_EQ(own.side, WHITE);
    EXPECT_EQ(lines.back(), std::to_string(own.x) + "," + std::to_string(own.y));
    // Neither the depth cap nor a proven result ended it.
    EXPECT_LT(Search.RootDepth, PVS_MAX_PLY - 8);
    EXPECT_FALSE(IsDecisive(LastResult)) << LastResult;
  }
  EndPvsThinks();
}

}  // namespace
