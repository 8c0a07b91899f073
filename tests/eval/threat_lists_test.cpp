// Threat-point lists: order of the records, empty sets, high rows and
// columns, points in a set through two directions, appending lists.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "board/pattern_board.h"
#include "eval/threat_lists.h"
#include "support/board_setup.h"

namespace {

// Checks that the functions turning a bit-mask point set into an array of move records return the
// right count, coordinates and order. Some tests write members straight into the masks, so they
// need no stones; the last plays stones and lets the board fill its own sets. Each test builds a
// fresh board first, because the board is a global shared by all of them.
void NewBoard(int size, int rule) { BuildEmptyBoard(size, rule); }

// Both masks must be set together: cols[x] holds the columns of row x, and rows tells which of
// those entries are non-empty. For (7,3), cols[7] gains 8 and rows gains 128.
void AddMember(PointSet& set, int x, int y) {
  set.cols[x] |= 1u << y;
  set.rows |= 1u << x;
}

std::vector<std::pair<int, int>> Points(const MoveEntry* list, int n) {
  std::vector<std::pair<int, int>> v;
  for (int i = 0; i < n; ++i) v.emplace_back(list[i].x, list[i].y);
  return v;
}

TEST(ThreatLists, EmptySetWritesNothing) {
  NewBoard(15, RULE_FREESTYLE);
  MoveEntry buf[4];
  // Recognisable values in every record, so that a write made despite a returned count of 0 shows
  // up below.
  for (MoveEntry& e : buf) e = MoveEntry{-77, 5, 6};
  EXPECT_EQ(0, ListFivePoints(buf, BLACK));
  EXPECT_EQ(0, ListOpenFourPoints(buf, WHITE));
  EXPECT_EQ(0, ListFourPoints(buf, BLACK));
  EXPECT_EQ(0, ListThreePoints(buf, WHITE));
  EXPECT_EQ(0, ListHotPoints(buf, 0, BLACK));
  EXPECT_EQ(0, ListHotPoints(buf, 1, WHITE));
  for (const MoveEntry& e : buf) {
    EXPECT_EQ(-77, e.score);
    EXPECT_EQ(5, e.x);
    EXPECT_EQ(6, e.y);
  }
  int x = 3, y = 4;
  EXPECT_FALSE(FirstPoint(Board.FourPoints[0], &x, &y));
}

TEST(ThreatLists, OrderAndHighRowsAndColumns) {
  NewBoard(20, RULE_FREESTYLE);  // the bit tables come with the static tables
  PointSet set{};
  // Added out of order on purpose. Columns 15 and 16 of row 7 lie on both sides of the 16-bit
  // boundary, and rows 16 and 19 do the same for the rows mask.
  const std::pair<int, int> members[] = {{19, 19}, {0, 19}, {19, 0}, {16, 17}, {0, 0}, {7, 15}, {7, 16}, {7, 3}};
  for (const auto& m : members) AddMember(set, m.first, m.second);
  MoveEntry buf[16];
  for (MoveEntry& e : buf) e.score = 1234;
  const int n = ListPointSet(buf, set);
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 19}, {7, 3}, {7, 15}, {7, 16}, {16, 17}, {19, 0}, {19, 19}};
  EXPECT_EQ(expected, Points(buf, n));
  for (int i = 0; i < n; ++i) EXPECT_EQ(1234, buf[i].score) << "score field written";
  int x = -1, y = -1;
  ASSERT_TRUE(FirstPoint(set, &x, &y));
  EXPECT_EQ(0, x);
  EXPECT_EQ(0, y);
  // Both members have row and column above 15; the lower row must win although it was added
  // second.
  PointSet high{};
  AddMember(high, 19, 19);
  AddMember(high, 18, 19);
  ASSERT_TRUE(FirstPoint(high, &x, &y));
  EXPECT_EQ(18, x);
  EXPECT_EQ(19, y);
}

// Each list operation reads its own set of the side asked for.
TEST(ThreatLists, EachOperationListsItsSet) {
  NewBoard(20, RULE_FREESTYLE);
  // Clears the five sets of both sides before members are written by hand.
  std::memset(&Board.FivePoints, 0, sizeof Board.FivePoints);
  AddMember(Board.FivePoints[1], 1, 2);
  AddMember(Board.OpenFourPoints[1], 2, 3);
  AddMember(Board.FourPoints[1], 3, 4);
  AddMember(Board.ThreePoints[1], 4, 5);
  AddMember(Board.HotPoints[1][0], 5, 6);
  // The second index of HotPoints is matched by the second argument of ListHotPoints.
  AddMember(Board.HotPoints[1][1], 6, 19);
  MoveEntry buf[4];
  struct Case {
    int n;
    int x, y;
  } cases[] = {
      {ListFivePoints(buf, WHITE), 1, 2},      {ListOpenFourPoints(buf + 1, WHITE), 2, 3},
      {ListFourPoints(buf + 2, WHITE), 3, 4},  {ListThreePoints(buf + 3, WHITE), 4, 5},
  };
  // The calls ran while the array was initialised, each writing its own slot of buf, so this loop
  // must come before the hot-point calls reuse buf[0].
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(1, cases[i].n);
    EXPECT_EQ(cases[i].x, buf[i].x);
    EXPECT_EQ(cases[i].y, buf[i].y);
  }
  EXPECT_EQ(1, ListHotPoints(buf, 0, WHITE));
  EXPECT_EQ(5, buf[0].x);
  EXPECT_EQ(1, ListHotPoints(buf, 1, WHITE));
  EXPECT_EQ(6, buf[0].x);
  EXPECT_EQ(19, buf[0].y);
  EXPECT_EQ(0, ListFivePoints(buf, BLACK));
}

// A real position: Black fours in two directions through (7,7) list it once;
// the threes are appended behind the fours.
TEST(ThreatLists, RealPositionFoursThenThrees) {
  NewBoard(15, RULE_FREESTYLE);
  // Row 7: O X X X at y 3..6, (7,7) completes a closed four; column 7: X X X
  // at x 8..10 closed by O at x 11.
  makeMove(7, 3, WHITE);
  for (int y = 4; y <= 6; ++y) makeMove(7, y, BLACK);
  for (int x = 8; x <= 10; ++x) makeMove(x, 7, BLACK);
  makeMove(11, 7, WHITE);
  MoveEntry* list = Eval.PlyMoveList[3];
  const int k = ListFourPoints(list, BLACK);
  int sevenSeven = 0;
  for (int i = 0; i < k; ++i) sevenSeven += list[i].x == 7 && list[i].y == 7;
  EXPECT_EQ(1, sevenSeven) << "a point in two directions is listed once";
  EXPECT_NE(0, Board.PointDirections[SET_FOUR][0][7][7] & 1);
  EXPECT_NE(0, Board.PointDirections[SET_FOUR][0][7][7] & 2);
  // Strictly rising by x, then y, which also rules out duplicates anywhere in the list.
  for (int i = 1; i < k; ++i)
    EXPECT_TRUE(list[i - 1].x < list[i].x || (list[i - 1].x == list[i].x && list[i - 1].y < list[i].y));
  const int m = ListThreePoints(list + k, BLACK);
  ASSERT_GT(m, 0);
  // A separate listing to compare with, showing that the start offset k changes neither content
  // nor order.
  MoveEntry threes[PLY_LIST_SIZE];
  ASSERT_EQ(m, ListThreePoints(threes, BLACK));
  for (int i = 0; i < m; ++i) {
    EXPECT_EQ(threes[i].x, list[k + i].x);
    EXPECT_EQ(threes[i].y, list[k + i].y);
  }
  for (int i = 0; i < k; ++i) EXPECT_NE(0, Board.PointDirections[SET_FOUR][0][list[i].x][list[i].y]);
  // Against a scan of all points.
  int expectedFours = 0, expectedThrees = 0;
  for (int x = 0; x < 15; ++x)
    for (int y = 0; y < 15; ++y) {
      // Flags joined over the four directions, so (7,7), a four in two of them, adds one to the
      // count, as in the list. A point may still count as both four and three.
      bool four = false, three = false;
      for (int d = 0; d < 4; ++d) {
        const int c = Board.lineShape[d][x][y].shape[0];
        four |= c == SHAPE_FOUR || c == SHAPE_FOUR_OPEN_RUN;
        three |= c == SHAPE_SPLIT_THREE || c == SHAPE_OPEN_THREE;
      }
      expectedFours += four;
      expectedThrees += three;
    }
  EXPECT_EQ(expectedFours, k);
  EXPECT_EQ(expectedThrees, m);
}

}  // namespace
