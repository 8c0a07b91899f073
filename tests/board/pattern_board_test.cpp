// Reset and static tables: markers, empty-board shapes, values and sets,
// the bit tables and the row query.
#include <gtest/gtest.h>

#include <cstring>

#include "board/pattern_board.h"
#include "support/board_setup.h"
#include "board/weights.h"

namespace {

// Every test starts from this helper, because size and rule decide what the shared static tables
// and the global Board hold, and an earlier test may have left both set for another board.
// Expected values are then compared directly with Board's fields. Points are indexed [x][y],
// directions 0 to 3 are row, column, anti-diagonal and diagonal, and the side index is 0 for Black
// and 1 for White.
void Build(int size, int rule) { BuildEmptyBoard(size, rule); }

TEST(ResetBoard, LineMarkers) {
  Build(15, RULE_FREESTYLE);
  // Cell y takes two bits from bit 2 * y + 8, so the 3s at bits 6 and 38 mark the cells just
  // before 0 and just after 14, while empty cells stay 0.
  const uint64_t row = (uint64_t{3} << 6) | (uint64_t{3} << (2 * 15 + 8));
  for (int x = 0; x < 15; ++x) {
    EXPECT_EQ(row, Board.rowLine[x]);
    EXPECT_EQ(row, Board.colLine[x]);
  }
  for (int x = 15; x < 20; ++x) EXPECT_EQ(0u, Board.rowLine[x]);
  // Direction 3 line 0 is the single point (0, 14).
  EXPECT_EQ(0, 0 - 14 + 15 - 1);
  EXPECT_EQ((uint64_t{3} << 6) | (uint64_t{3} << 10), Board.diagLine[0]);
  EXPECT_EQ((uint64_t{3} << 6) | (uint64_t{3} << 10), Board.antiLine[0]);
  EXPECT_EQ((uint64_t{3} << 6) | (uint64_t{3} << (2 * 15 + 8)), Board.diagLine[14]);
  // Size 15 has 2 * 15 - 1 = 29 diagonals, numbered 0 to 28, so word 29 gets no markers either.
  EXPECT_EQ(0u, Board.diagLine[29]);
}

TEST(ResetBoard, EmptyBoardPoints) {
  Build(15, RULE_FREESTYLE);
  // (1, 1): only (2, 0) and (0, 2) on its anti-diagonal within four steps.
  EXPECT_EQ(0, Board.lineShape[2][1][1].shape[0]);
  EXPECT_EQ(2, Board.lineShape[2][1][1].freeSpace[0]);
  EXPECT_EQ(1, Board.lineShape[3][1][1].shape[0]);
  EXPECT_EQ(5, Board.lineShape[3][1][1].freeSpace[1]);
  for (int s = 0; s < 2; ++s) {
    for (int d = 0; d < 4; ++d) {
      EXPECT_EQ(1, Board.lineShape[d][7][7].shape[s]);
      EXPECT_EQ(8, Board.lineShape[d][7][7].freeSpace[s]);
      EXPECT_EQ(0, Board.lineShape[d][0][0].shape[s]);
    }
    EXPECT_EQ(4, Board.pointInfo[7][7].ShapeWeightSum[s]);
    EXPECT_EQ(32, Board.pointInfo[7][7].FreeSpaceSum[s]);
    // The value is free space times combination score over 32: four codes of 1 score 2, and 32 * 2
    // / 32 = 2.
    EXPECT_EQ(2, Board.pointInfo[7][7].PointValue[s]);
  }
  EXPECT_EQ(0u, Board.positionHash);
  EXPECT_EQ(0, Board.FreeSpaceTotal[0]);
}

TEST(ResetBoard, TotalsAndSetsOnEverySize) {
  for (int n = 5; n <= 20; ++n)
    for (int rule = 0; rule < 3; ++rule) {
      Build(n, rule);
      int total[2] = {0, 0};
      for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
          for (int s = 0; s < 2; ++s) total[s] += Board.pointInfo[x][y].PointValue[s];
      EXPECT_EQ(total[0], Board.PointValueTotal[0]);
      EXPECT_EQ(total[1], Board.PointValueTotal[1]);
      EXPECT_EQ(total[0], total[1]);
      for (int s = 0; s < 2; ++s) {
        // A rows bit is set only while that x has a point in cols, so rows == 0 means the whole
        // set is empty.
        EXPECT_EQ(0u, Board.FivePoints[s].rows);
        EXPECT_EQ(0u, Board.ThreePoints[s].rows);
        EXPECT_EQ(0u, Board.HotPoints[s][0].rows | Board.HotPoints[s][1].rows);
      }
    }
}

// Reset free space of rows: y + 4 near the low end, N - y + 3 near the high
// end, 8 elsewhere (more than the line holds on small boards).
TEST(ResetBoard, RowFreeSpace) {
  struct Case {
    int n, y, shape, free;
  };
  const Case cases[] = {{15, 0, 0, 4}, {15, 3, 1, 7}, {15, 4, 1, 8}, {15, 11, 1, 7},
                        {15, 14, 0, 4}, {7, 3, 1, 7}, {7, 6, 0, 4}, {5, 4, 0, 4}};
  for (const Case& c : cases) {
    Build(c.n, RULE_STANDARD);
    EXPECT_EQ(c.shape, Board.lineShape[0][2][c.y].shape[0]) << c.n << " " << c.y;
    EXPECT_EQ(c.free, Board.lineShape[0][2][c.y].freeSpace[1]) << c.n << " " << c.y;
    EXPECT_EQ(c.free, Board.lineShape[1][c.y][2].freeSpace[0]) << c.n << " " << c.y;
  }
}

TEST(ResetBoard, RemovesStonesAndBlocks) {
  Build(15, RULE_RENJU);
  static PatternBoard fresh;
  fresh = Board;
  makeMove(7, 7, BLACK);
  makeMove(3, 4, WHITE);
  // Written past makeMove, so the line words know nothing of it; the reset has to restore the
  // cells themselves.
  Board.cells[1][1] = BLOCKED;
  resetBoard();
  EXPECT_TRUE(SamePosition(fresh, Board));
}

TEST(StaticTables, PositionsAndBits) {
  Build(15, RULE_FREESTYLE);
  EXPECT_EQ(0, antiPos[14][0]);
  EXPECT_EQ(3, antiPos[2][3]);
  // Positions count upward with y from the line's first point on the board: x + y = 15 starts at
  // (14, 1), so y = 3 is position 2.
  EXPECT_EQ(2, antiPos[12][3]);
  EXPECT_EQ(2, diagPos[2][5]);
  EXPECT_EQ(0, lowestBitIndex(1));
  EXPECT_EQ(15, lowestBitIndex(1u << 15));
  EXPECT_EQ(19, lowestBitIndex(1u << 19));
  EXPECT_EQ(30, lowestBitIndex(1u << 30));
  for (uint32_t m = 0; m < (1u << 20); m += 37) EXPECT_EQ(__builtin_popcount(m), maskPopCount(m));
  EXPECT_EQ(15, popCountTable[32767]);
  EXPECT_EQ(1, popCountTable[32768]);
}

TEST(RowBitsUnder, SeesOnlyStonesOfTheRow) {
  Build(15, RULE_FREESTYLE);
  const uint64_t all = ~uint64_t{0};
  // The mask covers the markers as well, so a result of 0 shows that they are left out.
  EXPECT_EQ(0u, rowBitsUnder(3, 16, 32, all));
  EXPECT_EQ(0u, rowBitsUnder(0, 8, 8, all));
  makeMove(3, 5, WHITE);
  // A one-cell pattern centred on bit 20 moved onto column 5 (bit 18).
  const uint64_t cell = uint64_t{3} << 20;
  EXPECT_EQ(uint64_t{2} << 18, rowBitsUnder(3, 18, 20, cell));
  EXPECT_EQ(0u, rowBitsUnder(3, 20, 20, cell));
  // Moving the centre from bit 20 to 30 shifts the mask from bits 8-15 to 18-25, columns 5 to 8.
  EXPECT_EQ(uint64_t{2} << 18, rowBitsUnder(3, 30, 20, uint64_t{0xff} << 8));
  EXPECT_EQ(0u, rowBitsUnder(4, 18, 20, cell));
}

}  // namespace
