// Root progress lines: when they are written, their texts, the sweeps of
// untaken points, and their order in a real root search.
#include "search/root_report.h"

#include <gtest/gtest.h>

#include "search/move_gen.h"
#include "search/positions.h"
#include "search/test_position.h"

namespace {

using namespace search_test;

// Checks the root's progress lines by capturing standard output, first around whole searches, then
// around single report calls on hand-set state. Settings, Search and BoardSize are globals shared
// by the tests, so a setting changed by a test is back at its default when the test ends.
// HandSearchLimits passes stored settings on to the search, so it follows a store. Where shallower
// iterations matter, they run first with reports off, and only the last iteration is captured.
TEST(RootReport, OnlyWithDetailFromDepthEight) {
  struct Case {
    int showDetail, depth;
    bool on;
  };
  // Depth 8 is the first that reports, and a nonzero detail value turns reports on, even -1.
  // Without detail, depth 20 stays silent too.
  const Case cases[] = {{0, 8, false}, {0, 20, false}, {1, 7, false}, {1, 8, true}, {5, 9, true}, {-1, 12, true}};
  for (const Case& c : cases) {
    Settings.show_detail.store(c.showDetail);
    HandSearchLimits();
    Search.RootDepth = c.depth;
    EXPECT_EQ(RootReportsOn(), c.on) << c.showDetail << " " << c.depth;
  }
  Settings.show_detail.store(0);
  HandSearchLimits();
}

TEST(RootReport, SearchesBelowDepthEightOrWithoutDetailAreSilent) {
  struct Case {
    int showDetail, depth;
  };
  // Each case misses one condition only: depth 7 with detail on, and depth 8 with detail off.
  for (const Case& c : {Case{1, 7}, Case{0, 8}}) {
    SetPosition(15, RULE_FREESTYLE, QUIET_OPENING);
    for (int d = 1; d < c.depth; d++) SearchRoot(d, WHITE);
    // Must come after SetPosition, which resets show_detail to 0.
    Settings.show_detail.store(c.showDetail);
    HandSearchLimits();
    const auto lines = CapturedLines([&] { SearchRoot(c.depth, WHITE); });
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(lines.empty()) << c.showDetail << " " << c.depth << ": " << lines.front();
  }
}

TEST(RootReport, LinesOfARootSearch) {
  SetPosition(15, RULE_FREESTYLE, QUIET_OPENING);
  for (int d = 1; d < 8; d++) SearchRoot(d, WHITE);
  Settings.show_detail.store(1);
  HandSearchLimits();
  int v = 0;
  const auto lines = CapturedLines([&] { v = SearchRoot(8, WHITE); });
  // An ASSERT, because the fixed indexes below would otherwise read past the end.
  ASSERT_GE(lines.size(), 6u);
  for (const std::string& line : lines) EXPECT_TRUE(StartsWith(line, "MESSAGE REALTIME ")) << line;
  EXPECT_TRUE(StartsWith(lines[0], "MESSAGE REALTIME BEST "));
  EXPECT_EQ(lines[1], "MESSAGE REALTIME REFRESH");
  // The first root move: its POS, DONE, then BEST, VAL and the PV.
  size_t i = 2;
  while (i < lines.size() && !StartsWith(lines[i], "MESSAGE REALTIME DONE ")) i++;
  ASSERT_LT(i + 3, lines.size());
  // "MESSAGE REALTIME DONE " is 22 characters long, so this leaves the bare "x,y" for comparison
  // with the neighbouring lines.
  const std::string first = lines[i].substr(22);
  EXPECT_EQ(lines[i - 1], "MESSAGE REALTIME POS " + first);
  // A sweep before the first move would put its own DONE at i, with no BEST after it, and fail
  // here.
  EXPECT_EQ(lines[i + 1], "MESSAGE REALTIME BEST " + first);
  EXPECT_TRUE(StartsWith(lines[i + 2], "MESSAGE REALTIME VAL "));
  EXPECT_TRUE(StartsWith(lines[i + 3], "MESSAGE REALTIME PV ["));
  // The last PV line is the root's principal variation.
  std::string pv = "MESSAGE REALTIME PV";
  // Entry 0 of a PvTable row keeps the line's length in its score field, and the moves start at
  // entry 1. The printed line is also cut at RootDepth.
  const int length = std::min(Search.PvTable[0][0].score, Search.RootDepth);
  for (int k = 1; k <= length; k++)
    pv += " [" + std::to_string(15 - Search.PvTable[0][k].x) + static_cast<char>('A' + Search.PvTable[0][k].y) + "]";
  std::string lastPv;
  for (const std::string& line : lines)
    if (StartsWith(line, "MESSAGE REALTIME PV")) lastPv = line;
  EXPECT_EQ(lastPv, pv);
  EXPECT_EQ(lines[0], "MESSAGE REALTIME BEST " + first) << "the provisional best is the first move";
  Settings.show_detail.store(0);
  HandSearchLimits();
}

TEST(RootReport, ValueLinesClampAndLosses) {
  struct Case {
    int value, bestSoFar;
    std::vector<std::string> expected;
  };
  // BEST and VAL appear only when the value beats bestSoFar, so 15 against 15 prints nothing,
  // while NO_VALUE lets even a loss through. VAL is clamped to 10000 either way: 10001 prints
  // 10000. LOSE does not depend on improvement: -WIN_SCORE - 7 prints it even against a better
  // -WIN_SCORE. A value of exactly -MATE_BOUND is not yet reported as lost.
  const Case cases[] = {
      {WIN_SCORE + 50, NO_VALUE, {"MESSAGE REALTIME BEST 3,4", "MESSAGE REALTIME VAL 10000"}},
      {10001, 0, {"MESSAGE REALTIME BEST 3,4", "MESSAGE REALTIME VAL 10000"}},
      {-123, NO_VALUE, {"MESSAGE REALTIME BEST 3,4", "MESSAGE REALTIME VAL -123"}},
      {-WIN_SCORE - 7, NO_VALUE,
       {"MESSAGE REALTIME BEST 3,4", "MESSAGE REALTIME VAL -10000", "MESSAGE REALTIME LOSE 3,4"}},
      {-WIN_SCORE - 7, -WIN_SCORE, {"MESSAGE REALTIME LOSE 3,4"}},
      {15, 15, {}},
      {-MATE_BOUND, 0, {}},
  };
  for (const Case& c : cases) {
    const auto lines = CapturedLines([&] { ReportMoveResult(3, 4, c.value, c.bestSoFar); });
    EXPECT_EQ(lines, c.expected) << c.value;
  }
  EXPECT_EQ(CapturedLines([] { ReportMoveDone(0, 19); }), std::vector<std::string>{"MESSAGE REALTIME DONE 0,19"});
}

TEST(RootReport, PrincipalVariationInBoardNotation) {
  struct Case {
    int n, depth;
    std::vector<Point> line;
    const char* expected;
  };
  // The row number is the size minus x and the letter is 'A' plus y: on size 15, (0,14) gives 15O
  // and (14,0) gives 1A. With depth 2, a line of three moves shows two. An empty line leaves the
  // bare prefix without a trailing space.
  const Case cases[] = {
      {15, 8, {{7, 7}}, "MESSAGE REALTIME PV [8H]"},
      {15, 8, {{7, 7}, {0, 14}, {14, 0}}, "MESSAGE REALTIME PV [8H] [15O] [1A]"},
      {20, 8, {{0, 19}, {19, 0}}, "MESSAGE REALTIME PV [20T] [1A]"},
      {15, 2, {{7, 7}, {6, 6}, {5, 5}}, "MESSAGE REALTIME PV [8H] [9G]"},
      {15, 9, {}, "MESSAGE REALTIME PV"},
  };
  for (const Case& c : cases) {
    // Setting the size alone is enough, since no board is built and it only affects the row
    // numbers.
    BoardSize = c.n;
    Search.RootDepth = c.depth;
    Search.PvTable[0][0].score = static_cast<int32_t>(c.line.size());
    for (size_t k = 0; k < c.line.size(); k++)
      Search.PvTable[0][k + 1] = {0, static_cast<int16_t>(c.line[k].x), static_cast<int16_t>(c.line[k].y)};
    const auto lines = CapturedLines([] { ReportPrincipalVariation(); });
    EXPECT_EQ(lines, std::vector<std::string>{c.expected});
  }
  BoardSize = 15;
}

int CountLines(const std::vector<std::string>& lines, const char* prefix) {
  int n = 0;
  for (const std::string& line : lines) n += StartsWith(line, prefix);
  return n;
}

TEST(RootReport, NearPointSweepBeforeTheLastTwoMoves) {
  // One stone at (7,7); the sweep shows the untaken empty points near it.
  struct Case {
    int count, index, caution;
    int swept;  // POS/DONE pairs before the move's own POS
  };
  // The 5x5 square less its stone has 24 points, and 7x7 has 48. The last two moves split the 24
  // between them: 20 within distance 3 for the first, and the 4 corners, at distance 4, for the
  // second.
  const Case cases[] = {
      {1, 0, 1, 24},  // single move: the whole 5x5 square
      {1, 0, 2, 48},  // radius 3 from caution 2 on
      {2, 0, 1, 24},  // first of two: all offsets
      {2, 1, 1, 4},   // last: only |dx| + |dy| > 3, the square's corners
      {3, 1, 1, 20},  // second to last: |dx| + |dy| <= 3
      {3, 2, 1, 4},
      {4, 0, 1, 0},   // not one of the last two
      {4, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SetPosition(15, RULE_FREESTYLE, {});
    makeMove(7, 7, BLACK);
    // A point counts as taken at the root when its stamp equals this counter. Raising it makes
    // stamps with the old value stale, so the sweep sees no taken points.
    Search.SlotCounter[0]++;
    Settings.caution_factor.store(c.caution);
    HandSearchLimits();
    // The listed moves are board corners, outside even the 7x7 square around (7,7), so they cannot
    // be mistaken for swept points.
    MoveEntry list[4] = {{-5, 0, 0}, {-4, 0, 14}, {-3, 14, 0}, {-2, 14, 14}};
    const auto lines =
        CapturedLines([&] { ReportBeforeMove(list, c.count, c.index, PHASE_LAST, false); });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "MESSAGE REALTIME POS " + std::to_string(list[c.index].x) + "," +
                                std::to_string(list[c.index].y));
    EXPECT_EQ(CountLines(lines, "MESSAGE REALTIME DONE "), c.swept) << c.count << " " << c.index;
    // Two lines per swept point plus the move's own POS: 24 points give 49 lines.
    EXPECT_EQ(lines.size(), static_cast<size_t>(2 * c.swept + 1));
  }
  Settings.caution_factor.store(1);
  HandSearchLimits();
  // A pruned entry after the move makes it the last one; other phases never sweep.
  SetPosition(15, RULE_FREESTYLE, {});
  makeMove(7, 7, BLACK);
  Search.SlotCounter[0]++;
  MoveEntry list[3] = {{-5, 0, 0}, {-4, 0, 14}, {PRUNED_SCORE, 3, 3}};
  // Four corner points give 8 lines, plus the POS. Counting the pruned entry as a move would make
  // this the second to last, with 20 points and 41 lines.
  EXPECT_EQ(CapturedLines([&] { ReportBeforeMove(list, 3, 1, PHASE_LAST, false); }).size(), 9u);
  EXPECT_EQ(CapturedLines([&] { ReportBeforeMove(list, 3, 1, 5, false); }).size(), 1u);
  // Before the first completed move: provisional BEST, then REFRESH.
  const auto first = CapturedLines([&] { ReportBeforeMove(list, 3, 0, 4, true); });
  EXPECT_EQ(first, (std::vector<std::string>{"MESSAGE REALTIME BEST 0,0", "MESSAGE REALTIME REFRESH",
                                             "MESSAGE REALTIME POS 0,0"}));
}

TEST(RootReport, LostSweepSkipsTakenAndBlockedPoints) {
  SetPosition(15, RULE_FREESTYLE, {});
  makeMove(7, 7, BLACK);
  Search.SlotCounter[0]++;
  Search.VisitStamp[0][7][8] = Search.SlotCounter[0];  // taken at the root
  BlockTable[4][4].store(1);
  const auto lines = CapturedLines([] { ReportLostRoot(); });
  // The 7x7 square less the stone, the taken point and the blocked point leaves 46. The radius is
  // 3 here although the caution factor is 1.
  EXPECT_EQ(lines.size(), 48u - 2);
  for (const std::string& line : lines) EXPECT_TRUE(StartsWith(line, "MESSAGE REALTIME LOSE ")) << line;
  // The sweep starts at the square's corner (4,4), which is blocked, so the next point along y
  // comes first.
  EXPECT_EQ(lines.front(), "MESSAGE REALTIME LOSE 4,5");
  // The block table is global, so the mark must not outlive this test.
  ClearBlockTable();
}

TEST(RootReport, LostRootReportsEveryLosingMove) {
  // White's open four: Black's block loses, and the sweep adds the rest.
  SetPosition(15, RULE_FREESTYLE, {"", "", "", "", "", "", "X.X", "....OOOO", "X.X"});
  Settings.show_detail.store(1);
  HandSearchLimits();
  int v = 0;
  const auto lines = CapturedLines([&] { v = SearchRoot(8, BLACK); });
  EXPECT_LE(v, -MATE_BOUND);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2], "MESSAGE REALTIME POS 7,3") << "the forced block";
  EXPECT_EQ(lines[3], "MESSAGE REALTIME DONE 7,3");
  EXPECT_EQ(lines[4], "MESSAGE REALTIME BEST 7,3");
  EXPECT_TRUE(StartsWith(lines[5], "MESSAGE REALTIME VAL -10000"));
  EXPECT_EQ(lines[6], "MESSAGE REALTIME LOSE 7,3");
  int sweep = 0;
  for (size_t i = 7; i < lines.size(); i++) {
    // The block was an improvement on no value, so its PV line can stand between the LOSE lines.
    if (StartsWith(lines[i], "MESSAGE REALTIME PV")) continue;
    EXPECT_TRUE(StartsWith(lines[i], "MESSAGE REALTIME LOSE ")) << lines[i];
    // The block was taken at the root and has its LOSE line already, so the sweep must leave it
    // out.
    EXPECT_NE(lines[i], "MESSAGE REALTIME LOSE 7,3");
    sweep++;
  }
  EXPECT_GT(sweep, 20);
  Settings.show_detail.store(0);
  HandSearchLimits();
}

}  // namespace
