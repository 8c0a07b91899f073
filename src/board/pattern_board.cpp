// The pattern board's static tables, its reset to the empty board of the
// current size, and the row query of the move generator.
#include "board/pattern_board.h"

#include <cstring>

#include "board/weights.h"
#include "board/zobrist.h"

namespace {

// Line word of an empty line: markers at positions -1 and length.
inline uint64_t emptyLine(int length) { return (uint64_t{3} << 6) | (uint64_t{3} << (2 * length + 8)); }

// On-board points walking from (x, y) by (dx, dy), at most four.
int countOnBoard(int x, int y, int dx, int dy) {
  int count = 0;
  // Four is also the reach of the nine-cell window to each side of its centre, so a sum over two
  // opposite directions is at most 8.
  for (int k = 1; k <= 4 && onBoard(x + k * dx, y + k * dy); ++k) ++count;
  return count;
}

// Empty-board shape and free space of a row or column at position p.
void straightReset(int p, int n, int16_t& shape, int16_t& space) {
  shape = (p == 0 || p == n - 1) ? 0 : 1;
  // Free space counts the other cells of the line within four of p. With n = 15, p = 2 gives 2 + 4
  // = 6 and p = 12 gives 15 - 12 + 3 = 6. This holds only for n of at least 8.
  space = static_cast<int16_t>(p < 4 ? p + 4 : (p >= n - 4 ? n - p + 3 : 8));
}

}  // namespace

// BoardSize and Rule must be set first, and this must run before resetBoard, which reads the
// combo, position and packed line tables.
void buildStaticTables() {
  buildLineTable(Rule);
  buildComboTable(Rule);
  drawZobristKeys();
  const int n = BoardSize;
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) {
      // Anti-diagonals run by (-1,+1), so position 0 is the end with the larger x. For n = 15,
      // (12, 5) is at min(5, 2) = 2, after (14, 3) and (13, 4).
      antiPos[x][y] = y < n - 1 - x ? y : n - 1 - x;
      diagPos[x][y] = x < y ? x : y;
    }
  std::memset(bitIndexTable, 0, sizeof bitIndexTable);
  for (int i = 0; i <= 15; ++i) bitIndexTable[1 << i] = static_cast<uint8_t>(i);
  std::memset(popCountTable, 0, sizeof popCountTable);
  // Dropping the lowest set bit gives a smaller index that is already filled, so ascending order
  // matters: 12 takes its count from 8, which takes its from 0, giving 2.
  for (int i = 1; i <= 32768; ++i) popCountTable[i] = static_cast<uint8_t>(popCountTable[i - (i & -i)] + 1);
}

void resetBoard() {
  ++BoardResetCount;
  const int n = BoardSize;
  for (auto& column : Board.cells)
    for (int32_t& c : column) c = EMPTY;
  std::memset(Board.rowLine, 0, sizeof Board.rowLine);
  std::memset(Board.colLine, 0, sizeof Board.colLine);
  std::memset(Board.antiLine, 0, sizeof Board.antiLine);
  std::memset(Board.diagLine, 0, sizeof Board.diagLine);
  for (int i = 0; i < n; ++i) {
    Board.rowLine[i] = emptyLine(n);
    Board.colLine[i] = emptyLine(n);
  }
  for (int k = 0; k <= 2 * n - 2; ++k) {
    Board.antiLine[k] = emptyLine(diagonalLength(k, n));
    Board.diagLine[k] = emptyLine(diagonalLength(k, n));
  }

  std::memset(Board.lineShape, 0, sizeof Board.lineShape);
  std::memset(Board.pointInfo, 0, sizeof Board.pointInfo);
  Board.PointValueTotal[0] = Board.PointValueTotal[1] = 0;

  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) {
      int16_t shape[4], space[4];
      straightReset(y, n, shape[0], space[0]);
      straightReset(x, n, shape[1], space[1]);
      const bool inner = x != 0 && y != 0 && x != n - 1 && y != n - 1;
      space[2] = static_cast<int16_t>(countOnBoard(x, y, 1, -1) + countOnBoard(x, y, -1, 1));
      space[3] = static_cast<int16_t>(countOnBoard(x, y, -1, -1) + countOnBoard(x, y, 1, 1));
      // A diagonal needs five other cells within reach, so diagonals of five cells or fewer get 0
      // everywhere.
      shape[2] = (inner && space[2] >= 5) ? 1 : 0;
      shape[3] = (inner && space[3] >= 5) ? 1 : 0;
      PointInfo& info = Board.pointInfo[x][y];
      for (int s = 0; s < 2; ++s) {
        int weight = 0, free = 0;
        for (int d = 0; d < 4; ++d) {
          Board.lineShape[d][x][y].shape[s] = shape[d];
          Board.lineShape[d][x][y].freeSpace[s] = space[d];
          weight += shape[d];
          free += space[d];
        }
        const int index = scoreIndex(shape[0], shape[1], shape[2], shape[3]);
        const int16_t combo = comboScoreTable[s][index];
        info.ComboIndex[s] = static_cast<uint16_t>(index);
        info.ShapeWeightSum[s] = static_cast<int16_t>(weight);
        info.FreeSpaceSum[s] = static_cast<int16_t>(free);
        // Four fully open lines give free = 32 and so the whole combo score; less space scales it
        // down.
        info.PointValue[s] = static_cast<int16_t>(free * combo / 32);
        Board.PointValueTotal[s] += info.PointValue[s];
      }
    }

  std::memset(Board.FivePoints, 0, sizeof Board.FivePoints);
  std::memset(Board.OpenFourPoints, 0, sizeof Board.OpenFourPoints);
  std::memset(Board.FourPoints, 0, sizeof Board.FourPoints);
  std::memset(Board.ThreePoints, 0, sizeof Board.ThreePoints);
  std::memset(Board.HotPoints, 0, sizeof Board.HotPoints);
  std::memset(Board.PointDirections, 0, sizeof Board.PointDirections);
  Board.FreeSpaceTotal[0] = Board.FreeSpaceTotal[1] = 0;

  Board.positionHash = 0;
  std::memset(Board.undo.seededLines, 0, sizeof Board.undo.seededLines);
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) {
      const int line[4] = {x, y, x + y, x - y + n - 1};
      const int pos[4] = {y, x, antiPos[x][y], diagPos[x][y]};
      const uint64_t* const words[4] = {Board.rowLine, Board.colLine, Board.antiLine, Board.diagLine};
      for (int d = 0; d < 4; ++d) {
        // Shifting by 2 * pos brings the cell at bit 2 * pos + 8 to the window's centre. A window
        // without stones classifies as 0, so the points marked here are those seeded with 1.
        const uint16_t e = packedLineTable[(words[d][line[d]] >> (2 * pos[d])) & 0x3ffff];
        const LineShape& shape = Board.lineShape[d][x][y];
        if (shape.shape[0] != packedShape(e, 0) || shape.shape[1] != packedShape(e, 1))
          Board.undo.seededLines[d][line[d]] |= 1u << pos[d];
      }
    }
  // The next make then starts the log afresh, dropping records from before the reset.
  Board.undo.held = false;
}

uint64_t rowBitsUnder(int x, int a, int b, uint64_t pattern) {
  const int shift = a - b;
  uint64_t moved;
  // Shifting a 64-bit value by 64 or more is undefined in C++, hence the separate case. Shifts
  // count bits, two per cell.
  if (shift >= 64 || shift <= -64)
    moved = 0;
  else
    moved = shift >= 0 ? pattern << shift : pattern >> -shift;
  // The mask leaves out the end markers, which would otherwise count as stones; for 15 cells it
  // keeps bits 8 to 37.
  const uint64_t onBoardBits = ((uint64_t{1} << (2 * BoardSize)) - 1) << 8;
  return moved & onBoardBits & Board.rowLine[x];
}
