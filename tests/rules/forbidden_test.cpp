// Renju forbidden points: double fours in one line and in two lines, four-
// three, overline, fives that are never forbidden, threes that do not count,
// and the board left bit for bit as it was after every test.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "board/pattern_board.h"
#include "rules/forbidden.h"
#include "support/board_setup.h"

namespace {

void NewBoard(int size = 15) { BuildEmptyBoard(size, RULE_RENJU); }

// Stones along a line from (x, y) in direction d: 'X' Black, 'O' White,
// '.' or '?' empty; returns the '?' point.
Point PlaceLine(int x, int y, int d, const char* cells) {
  Point mark = NO_POINT;
  for (int i = 0; cells[i] != '\0'; ++i) {
    const int px = x + i * DX[d];
    const int py = y + i * DY[d];
    if (cells[i] == 'X') makeMove(px, py, BLACK);
    if (cells[i] == 'O') makeMove(px, py, WHITE);
    if (cells[i] == '?') mark = Point{px, py};
  }
  return mark;
}

struct LineSpec {
  int x, y, d;
  const char* cells;
};

struct Case {
  const char* name;
  std::vector<LineSpec> lines;  // the first '?' met is the tested point
  bool forbidden;
};

// IsForbidden of the case's point, with the whole board compared before and after.
bool CheckCase(const Case& c) {
  NewBoard();
  Point p = NO_POINT;
  for (const LineSpec& l : c.lines) {
    const Point q = PlaceLine(l.x, l.y, l.d, l.cells);
    if (p.x < 0) p = q;
  }
  EXPECT_GE(p.x, 0) << c.name;
  static PatternBoard before;
  before = Board;
  const bool result = IsForbidden(p.x, p.y);
  EXPECT_TRUE(SamePosition(before, Board)) << c.name << ": board changed";
  EXPECT_EQ(result, IsForbidden(p.x, p.y)) << c.name << ": second call differs";
  return result;
}

TEST(IsForbidden, TableOfPositions) {
  const Case cases[] = {
      {"empty board", {{7, 7, 0, "?"}}, false},
      {"single open three", {{7, 4, 0, ".XX?."}}, false},
      {"single open four", {{7, 3, 0, ".XXX?."}}, false},
      {"single four", {{7, 2, 0, "OXXX?."}}, false},
      {"double four XXX.?.XXX", {{7, 2, 0, "XXX.?.XXX"}}, true},
      {"double four X.X?X.X", {{7, 3, 0, "X.X?X.X"}}, true},
      {"double four XX.X?.XX", {{7, 2, 0, "XX.X?.XX"}}, true},
      {"double four diagonal XXX.?.XXX", {{2, 2, 3, "XXX.?.XXX"}}, true},
      {"double four anti-diagonal X.X?X.X", {{10, 3, 2, "X.X?X.X"}}, true},
      {"one line, run ends not both fours", {{7, 2, 0, "XXX.?..XX"}}, false},
      {"four-three", {{7, 2, 0, "OXXX?."}, {8, 6, 1, "XX."}}, false},
      {"four-three, open four and three", {{7, 2, 0, ".XXX?."}, {8, 6, 1, "XX."}}, false},
      {"two fours in two lines", {{7, 2, 0, "OXXX?."}, {8, 6, 1, "XXXO"}}, true},
      {"open four and four in two lines", {{7, 2, 0, ".XXX?."}, {8, 6, 1, "XXXO"}}, true},
      {"four and split four in two lines", {{7, 2, 0, "OXXX?."}, {8, 6, 1, "X.XX."}}, true},
      {"double three", {{7, 4, 0, ".XX?."}, {4, 7, 1, ".XX"}}, true},
      {"double three, split threes", {{7, 3, 0, ".X.X?."}, {3, 7, 1, ".X.X"}}, true},
      {"three closed by White does not count", {{7, 4, 0, ".XX?."}, {4, 7, 1, "OXX"}}, false},
      {"overline", {{7, 1, 0, "XXX?XX"}}, true},
      {"overline of seven", {{7, 1, 0, "XXX?XXX"}}, true},
      {"exact five", {{7, 1, 0, "XXXX?."}}, false},
      {"five and overline", {{7, 1, 0, ".XXXX?."}, {1, 5, 1, "XXXX.XX"}}, false},
      {"overline and open four", {{7, 1, 0, "XXX?XX"}, {8, 4, 1, "XXX."}}, true},
      {"five and double three", {{7, 0, 0, "XXXX?."}, {5, 4, 1, ".XX?."}, {5, 3, 3, ".XX?."}}, false},
      {"five and double four", {{7, 0, 0, "XXXX?."}, {4, 4, 1, "OXXX?."}, {4, 1, 3, "OXXX?."}}, false},
      {"three and three in one line is one three", {{7, 1, 0, "..XX?XX.."}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.forbidden, CheckCase(c)) << c.name;
}

// A double three whose second three can only become an open four on a point
// that is itself forbidden (here by an overline in its column) is allowed;
// without the overline threat it is forbidden.
TEST(IsForbidden, ThreeExtendingOnlyOntoForbiddenPointDoesNotCount) {
  for (int withOverline = 0; withOverline < 2; ++withOverline) {
    NewBoard();
    // Row 7: ? at (7,7), Black (7,8) (7,9); (7,12) Black makes (7,10) a four
    // only (completing at (7,11) would be six), so (7,6) is the only open-four point.
    PlaceLine(7, 7, 0, "?XX..X");
    // Column 7: Black (8,7) (9,7), a real three.
    PlaceLine(8, 7, 1, "XX");
    if (withOverline) {
      // Column 6: Black (4,6) (5,6) (6,6) and (8,6) (9,6): (7,6) would be six.
      PlaceLine(4, 6, 1, "XXX.XX");
    } else {
      PlaceLine(5, 6, 1, "XX");
    }
    ASSERT_EQ(SHAPE_OPEN_THREE, Board.lineShape[0][7][7].shape[0]);
    ASSERT_EQ(SHAPE_OPEN_THREE, Board.lineShape[1][7][7].shape[0]);
    static PatternBoard before;
    before = Board;
    EXPECT_EQ(withOverline == 0, IsForbidden(7, 7)) << "withOverline " << withOverline;
    EXPECT_TRUE(SamePosition(before, Board));
  }
}

// X.X.X? in a row: the move makes a split three whose extensions would give
// a four next to an overline, so it is no real three and the double three
// with a column three is allowed. Without the far stone it is forbidden.
TEST(IsForbidden, ThreeWhoseExtensionWouldMakeOverlineDoesNotCount) {
  for (int farStone = 0; farStone < 2; ++farStone) {
    NewBoard();
    PlaceLine(7, 1, 0, farStone ? "X.X.X?.." : "..X.X?..");
    PlaceLine(8, 6, 1, "XX.");
    ASSERT_TRUE(Board.lineShape[0][7][6].shape[0] == SHAPE_SPLIT_THREE ||
                Board.lineShape[0][7][6].shape[0] == SHAPE_OPEN_THREE);
    static PatternBoard before;
    before = Board;
    EXPECT_EQ(farStone == 0, IsForbidden(7, 6)) << "farStone " << farStone;
    EXPECT_TRUE(SamePosition(before, Board));
  }
}

// A point marked BLOCKED reads as empty to the lines; testing it must not
// turn the mark into an empty cell.
TEST(IsForbidden, BlockedPointKeepsItsMark) {
  NewBoard();
  PlaceLine(7, 4, 0, ".XX?.");
  PlaceLine(4, 7, 1, ".XX");
  Board.cells[7][7] = BLOCKED;
  static PatternBoard before;
  before = Board;
  EXPECT_TRUE(IsForbidden(7, 7));
  EXPECT_EQ(BLOCKED, Board.cells[7][7]);
  EXPECT_TRUE(SamePosition(before, Board));
}

// Random Renju positions: every empty point is tested and the board must be
// bit for bit unchanged after each call, the answer stable.
TEST(IsForbidden, RandomPositionsLeaveBoardUnchanged) {
  std::mt19937 rng(12345);
  static PatternBoard before;
  int forbiddenSeen = 0;
  for (int game = 0; game < 60; ++game) {
    const int size = game % 3 == 0 ? 20 : 15;
    NewBoard(size);
    const int stones = 8 + static_cast<int>(rng() % 50);
    // Stones clustered near the centre, Black a little more often so that
    // threes and fours appear.
    std::uniform_int_distribution<int> coord(size / 2 - 5, size / 2 + 4);
    for (int i = 0; i < stones; ++i) {
      const int x = coord(rng), y = coord(rng);
      if (Board.cells[x][y] != EMPTY) continue;
      makeMove(x, y, rng() % 5 < 3 ? BLACK : WHITE);
    }
    for (int x = 0; x < size; ++x)
      for (int y = 0; y < size; ++y) {
        if (Board.cells[x][y] != EMPTY) continue;
        before = Board;
        const bool f = IsForbidden(x, y);
        ASSERT_TRUE(SamePosition(before, Board)) << "game " << game << " point " << x << "," << y;
        forbiddenSeen += f;
      }
  }
  EXPECT_GT(forbiddenSeen, 20);
}

}  // namespace
