// Analysis lines in both modes: summary fields and clamping, mood, best line
// in board and one-based notation, block line, DETAIL lines.
#include <gtest/gtest.h>

#include <regex>

#include "driver/driver_fixture.h"
#include "driver/report.h"

using namespace driver_test;

namespace {

// Filled by position in the tests' brace lists, so a new or moved field shifts the values after it
// in each SetStats call.
struct Stats {
  int depth;
  int lowest;
  int64_t elapsed;
  int value;
  uint64_t nodes;
  uint64_t interior;
  double searched;
};

// Call it after FreshGame, which resets RootDepth and LastResult but leaves the node counters,
// LowestRemainingDepth and SearchStart as the previous test left them. Setting all seven here
// keeps the cases independent.
void SetStats(const Stats& s) {
  Search.RootDepth = s.depth;
  Search.LowestRemainingDepth = s.lowest;
  // The report is expected to print this value as the time itself: 900 gives "900ms".
  SearchStart = s.elapsed;
  LastResult = s.value;
  Search.NodeCounter = s.nodes;
  Search.InteriorNodeCount = s.interior;
  Search.SearchedMoveTotal = s.searched;
}

// Entry 0 carries the length of the line in its score, so the moves start at index 1. An empty
// list gives length 0, the same state FreshGame leaves.
void SetRootLine(std::initializer_list<Point> line) {
  int i = 0;
  for (const Point& p : line) {
    ++i;
    RootLine[i].x = static_cast<int16_t>(p.x);
    RootLine[i].y = static_cast<int16_t>(p.y);
  }
  RootLine[0].score = i;
}

std::vector<std::string> Report() { return CapturedLines([] { WriteThinkReport(); }); }

}  // namespace

TEST(Summary, CompactFields) {
  FreshGame(15);
  // Differs from the 4 that FreshGame sets, so the seventh field shows that the current window is
  // read.
  halfWindow = 5;
  // Share 100 * 274500 / 732000 = 37.5; Branching 1152904 / 274501 = 4.2;
  // Speed 731999 / 901 = 812.
  SetStats({9, -6, 900, 35, 731999, 274500, 1152904});
  const auto lines = Report();
  ASSERT_EQ(lines.size(), 2u);
  // The third field is the depth minus the lowest remaining depth: 9 - (-6) = 15.
  EXPECT_EQ(lines[0], "MESSAGE 37.5 | 9 | 15 | 900ms | 4.2 | 812 | 5 | 35 ");
  EXPECT_EQ(lines[1], "MESSAGE ");
}

TEST(Summary, DetailedFields) {
  FreshGame(15);
  Settings.show_detail.store(1);
  // Complexity is 100 * 274500 / 3732000 = 7.4 and speed 3731999 / 901 = 4142. The node count is
  // cut to whole millions, not rounded: 3731999 gives 3m.
  SetStats({9, -6, 900, 35, 3731999, 274500, 1152904});
  const auto lines = Report();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "MESSAGE Complexity: 7.4, 4.2 | Depth: 9-15 | Time: 900ms | Node: 3m");
  EXPECT_EQ(lines[1], "MESSAGE Speed: 4142 | Evaluation: 35 ");
  EXPECT_EQ(lines[2], "MESSAGE Bestline: ");
  // Settings are global, so show_detail has to go back to 0 for the tests that follow.
  FreshGame();
}

// The mood starts strictly beyond 500 on either side; at exactly 500 or -500 it is empty and only
// the space after the value remains.
TEST(Summary, EvaluationClampAndMood) {
  const struct {
    int value;
    int depth;
    const char* tail;  // "eval mood"
  } cases[] = {
      {WIN_SCORE + 3, 3, "10000 :-)"},
      {-WIN_SCORE - 3, 3, "-10000 :-("},
      {-20, 3, "-20 "},
      {500, 3, "500 "},
      {501, 3, "501 :-)"},
      {-500, 3, "-500 "},
      {-501, 3, "-501 :-("},
      {9999, 2, "9999 :-)"},
      {MATE_BOUND, 5, "10000 :-)"},
      {-MATE_BOUND, 5, "-10000 :-("},
      // Not decisive: no win-distance adjustment, only the clamp.
      {MATE_BOUND - 1, 5, "10000 :-)"},
  };
  for (const auto& c : cases) {
    FreshGame(15);
    // With all counters 0 the ratios must still come out as 0.0 and 0, and a lowest depth of 0
    // makes the reach equal to the depth.
    SetStats({c.depth, 0, 0, c.value, 0, 0, 0});
    const auto lines = Report();
    ASSERT_FALSE(lines.empty());
    const std::string expected = "MESSAGE 0.0 | " + std::to_string(c.depth) + " | " + std::to_string(c.depth) +
                                 " | 0ms | 0.0 | 0 | 4 | " + c.tail;
    EXPECT_EQ(lines[0], expected) << c.value;
  }
}

TEST(BestLine, BothNotationsCutToTheDepth) {
  const struct {
    int size;
    int depth;
    bool detail;
    const char* line;
  } cases[] = {
      {15, 5, false, "MESSAGE [8,8] [7,9] [9,7] "},
      {15, 2, false, "MESSAGE [8,8] [7,9] "},
      {15, 5, true, "MESSAGE Bestline: [8H] [9I] [7G] "},
      {15, 1, true, "MESSAGE Bestline: [8H] "},
      {15, 0, true, "MESSAGE Bestline: "},
      {20, 3, true, "MESSAGE Bestline: [13H] [14I] [12G] "},
  };
  for (const auto& c : cases) {
    FreshGame(c.size);
    Settings.show_detail.store(c.detail ? 1 : 0);
    SetStats({c.depth, 0, 0, 0, 0, 0, 0});
    SetRootLine({{7, 7}, {6, 8}, {8, 6}});
    const auto lines = Report();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), c.line);
  }
  FreshGame();
}

// The points are marked in a different order from the expected output, so the line must come from
// scanning the table: (14,14) is set first but printed last, as [1O].
TEST(BlockLine, DetailedModeListsBlockedPointsInScanOrder) {
  const struct {
    std::vector<Point> blocked;
    bool detail;
    const char* line;  // nullptr: no block line
  } cases[] = {
      {{}, true, nullptr},
      {{{0, 0}}, true, "MESSAGE Block[15A] "},
      {{{14, 14}, {0, 0}, {7, 7}}, true, "MESSAGE Block[15A] [8H] [1O] "},
      {{{0, 0}}, false, nullptr},
  };
  for (const auto& c : cases) {
    FreshGame(15);
    Settings.show_detail.store(c.detail ? 1 : 0);
    for (const Point& p : c.blocked) BlockTable[p.x][p.y].store(1);
    const auto lines = Report();
    ASSERT_FALSE(lines.empty());
    // A null expectation must not reach the string comparison, hence the separate branch.
    if (c.line) {
      EXPECT_EQ(lines.back(), c.line);
    } else {
      EXPECT_FALSE(StartsWith(lines.back(), "MESSAGE Block")) << lines.back();
    }
    // Summary and best line come first in every case.
    EXPECT_EQ(lines.size(), (c.detail ? 3u : 2u) + (c.line ? 1u : 0u));
  }
  FreshGame();
}

// The depth comes from the argument, as RootDepth is 0 here; the reach adds 3 for the lowest depth
// of -3, so 5 gives 5-8. The star follows the reach, and the move is written with a comma, [8,H],
// unlike in the best line.
TEST(IterationLine, DetailedModeFromDepthFive) {
  const struct {
    int d;
    int v;
    bool starred;
    bool detail;
    const char* pattern;  // nullptr: nothing written
  } cases[] = {
      {4, 35, false, true, nullptr},
      {5, 35, false, false, nullptr},
      {5, 35, false, true, R"(MESSAGE DETAIL DEPTH:5-8 VAL:35 TIME:\d+ms NODE:2m \[8,H\])"},
      {6, WIN_SCORE + 6, true, true, R"(MESSAGE DETAIL DEPTH:6-9\* VAL:10000 TIME:\d+ms NODE:2m \[8,H\])"},
      {7, -WIN_SCORE, false, true, R"(MESSAGE DETAIL DEPTH:7-10 VAL:-10000 TIME:\d+ms NODE:2m \[8,H\])"},
  };
  for (const auto& c : cases) {
    FreshGame(15);
    Settings.show_detail.store(c.detail ? 1 : 0);
    Search.LowestRemainingDepth = -3;
    // One below three million, so 2m proves that the count is truncated.
    Search.NodeCounter = 2999999;
    BestMove = {7, 7};
    SearchStart = NowMs();
    const auto lines = CapturedLines([&] { WriteIterationLine(c.d, c.v, c.starred); });
    if (!c.pattern) {
      EXPECT_TRUE(lines.empty()) << c.d;
      // Leaves before the null pattern would be made into a regex and before lines[0] is read from
      // an empty list.
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    // The whole line has to match, so even a trailing space would fail; only the digits of the
    // time are left open.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(c.pattern))) << lines[0];
  }
  FreshGame();
}
