// The pattern board: cells, line words, per-direction line shapes of both
// sides, point values, threat point sets, totals and the position hash, kept
// up to date incrementally by make and unmake.
#pragma once
#include <cstddef>
#include <cstdint>

#include "board/line_shape.h"
#include "board/zobrist.h"
#include "types.h"

struct PointInfo {
  int16_t ShapeWeightSum[2];
  int16_t FreeSpaceSum[2];
  int16_t PointValue[2];
  // scoreIndex of the point's four stored shapes, per side, kept in step with
  // lineShape so that make and unmake need not gather the four shapes.
  uint16_t ComboIndex[2];
};

// The undo log's bookkeeping on a board (see make_move.cpp); not part of the
// position, so two boards of one position may differ here.
struct BoardUndoState {
  // Per line (rows by x, columns by y, anti-diagonals by x + y, diagonals by
  // x - y + N - 1), bit pos: the point there still has the shapes the reset
  // gave it, and they are not its line-table entry's. Cleared by a make.
  uint32_t seededLines[4][2 * MAX_SIZE];
  // Whether this thread's undo log holds the board's outstanding makes. A
  // copy of a board is held by no log, so a log never outlives its board.
  bool held;
  BoardUndoState() = default;
  BoardUndoState(const BoardUndoState& other) { *this = other; }
  BoardUndoState& operator=(const BoardUndoState& other) {
    for (int d = 0; d < 4; ++d)
      for (int k = 0; k < 2 * MAX_SIZE; ++k) seededLines[d][k] = other.seededLines[d][k];
    held = false;
    return *this;
  }
};

// Two-level bitset: bit x of rows is set exactly when cols[x] is not 0.
struct PointSet {
  uint32_t rows;
  uint32_t cols[MAX_SIZE];
};

// The four threat sets, as indexes of PointDirections.
enum : int { SET_FIVE = 0, SET_OPEN_FOUR = 1, SET_FOUR = 2, SET_THREE = 3 };

struct PatternBoard {
  int32_t cells[MAX_SIZE][MAX_SIZE];
  uint64_t rowLine[20];   // direction 0, by x
  uint64_t colLine[20];   // direction 1, by y
  uint64_t antiLine[40];  // direction 2, by x + y
  uint64_t diagLine[40];  // direction 3, by x - y + N - 1
  LineShape lineShape[4][MAX_SIZE][MAX_SIZE];
  PointInfo pointInfo[MAX_SIZE][MAX_SIZE];
  int32_t PointValueTotal[2];
  int32_t FreeSpaceTotal[2];
  PointSet FivePoints[2];
  PointSet OpenFourPoints[2];
  PointSet FourPoints[2];
  PointSet ThreePoints[2];
  int32_t PointDirections[4][2][MAX_SIZE][MAX_SIZE];  // [SET_*][side - 1][x][y]
  PointSet HotPoints[2][2];                           // [side - 1][class]
  uint64_t positionHash;
  BoardUndoState undo;  // last: the position ends before it
};

// Bytes of a board that hold its position.
constexpr size_t BOARD_POSITION_BYTES = offsetof(PatternBoard, undo);

// Each search thread has its own board; so has the protocol thread, whose
// board is the game's.
inline thread_local PatternBoard Board;

// Edge length N of the board in use (at most 20).
inline int BoardSize = 15;
// Rule the board and its tables were built for.
inline int Rule = RULE_FREESTYLE;
// Points re-evaluated on each side of a changed point: 4 freestyle, 5 otherwise.
inline int halfWindow = 4;

// Direction steps: 0 (0,+1), 1 (+1,0), 2 (-1,+1), 3 (+1,+1).
constexpr int DX[4] = {0, 1, -1, 1};
constexpr int DY[4] = {1, 0, 1, 1};

inline int32_t antiPos[MAX_SIZE][MAX_SIZE];
inline int32_t diagPos[MAX_SIZE][MAX_SIZE];
inline uint8_t bitIndexTable[32769];
inline uint8_t popCountTable[32769];

// Builds lineTable, comboTable, zobristKeys, antiPos/diagPos and the bit tables
// for the current BoardSize and Rule.
void buildStaticTables();
// Brings the board to the empty board of size BoardSize (board members only)
// and counts the reset in BoardResetCount.
void resetBoard();
// Resets so far: whoever keeps knowledge of earlier positions (the search
// tables) compares it with the count it last saw.
inline uint32_t BoardResetCount = 0;

// Position hash after side's stone on (x, y), without making the move.
inline uint64_t hashAfterMove(int x, int y, int side) { return Board.positionHash ^ zobristKeys[x][y][side - 1]; }
void makeMove(int x, int y, int side);
void unmakeMove(int x, int y, int side);
// As above, but under freestyle the HotPoints are left untouched.
void makeMoveLight(int x, int y, int side);
void unmakeMoveLight(int x, int y, int side);

// Black stone on (x, y) and its removal for the forbidden-point test under
// Renju, which reads only cells and Black's line shapes: those and the line
// words are brought up to date and nothing else is touched. The caller puts
// back the shapes of the points within halfWindow after the removal (a pair
// may leave a shape's free space or a corrected shape different).
void makeMoveBlackShapes(int x, int y);
void unmakeMoveBlackShapes(int x, int y);

// Bytes of the undo log each thread keeps beside its board.
size_t undoLogBytes();

// Index of the single set bit of v (v = 2^i, 0 <= i <= 30).
inline int lowestBitIndex(uint32_t v) {
  return v <= 32768 ? bitIndexTable[v] : bitIndexTable[v >> 15] + 15;
}
// Population count of a column mask (bits 0..19) through popCountTable.
inline int maskPopCount(uint32_t m) { return popCountTable[m & 0x7fff] + popCountTable[m >> 15]; }

// pattern shifted so its bit b lies on bit a, masked to row x's on-board cells
// and ANDed with rowLine[x]: non-zero when row x has a stone under it.
uint64_t rowBitsUnder(int x, int a, int b, uint64_t pattern);

// The threat set of a kind (SET_FIVE..SET_THREE) for a side.
inline PointSet& threatSet(int kind, int side) {
  switch (kind) {
    case SET_FIVE: return Board.FivePoints[side - 1];
    case SET_OPEN_FOUR: return Board.OpenFourPoints[side - 1];
    case SET_FOUR: return Board.FourPoints[side - 1];
    default: return Board.ThreePoints[side - 1];
  }
}

// Points on anti-diagonal or diagonal line k of an n x n board.
inline int diagonalLength(int k, int n) { return (k < 2 * n - 2 - k ? k : 2 * n - 2 - k) + 1; }

inline bool onBoard(int x, int y) { return x >= 0 && y >= 0 && x < BoardSize && y < BoardSize; }

// A point a stone may go on: on the board and empty.
inline bool Playable(Point p) { return onBoard(p.x, p.y) && Board.cells[p.x][p.y] == EMPTY; }
