// The plain make and unmake the board's fast path must agree with, bit for
// bit: each changed shape is removed and added again one point at a time,
// the combination index is gathered from the four stored shapes and every
// total is written on each change. Works on a board passed in, so that a
// test can keep it beside the engine's own board.
#pragma once
#include "board/line_shape.h"
#include "board/pattern_board.h"
#include "board/weights.h"
#include "board/zobrist.h"

namespace reference {

// A cell change flows from ChangeCell through the four lines that cross the point. For each line,
// ReevaluateLine looks up the shapes of nearby points, and ChangeShape writes every difference
// into the sums, totals and point sets. CorrectShape then adjusts fives and open fours where the
// rule cares about six in a row. The order matters: cells and the line word are updated before any
// shape is read. This table maps a shape code to its point set, -1 meaning none.
constexpr int8_t SET_OF_SHAPE[16] = {-1, -1, -1, -1, -1, -1, -1, SET_THREE, SET_THREE,
                                     SET_FOUR, SET_FOUR, SET_OPEN_FOUR, SET_FIVE, -1, -1, -1};

// Keeps bit x of rows set exactly when cols[x] is not zero; inserting a point twice changes
// nothing.
inline void SetInsert(PointSet& set, int x, int y) {
  set.cols[x] |= 1u << y;
  set.rows |= 1u << x;
}

// The rows bit goes only with the last point of that x: with (3, 4) and (3, 9) in the set, erasing
// (3, 4) leaves bit 3 set.
inline void SetErase(PointSet& set, int x, int y) {
  if ((set.cols[x] &= ~(1u << y)) == 0) set.rows &= ~(1u << x);
}

// The default also catches -1, so callers must check for a kind of at least 0 first.
inline PointSet& SetOfKind(PatternBoard& B, int kind, int s) {
  switch (kind) {
    case SET_FIVE: return B.FivePoints[s];
    case SET_OPEN_FOUR: return B.OpenFourPoints[s];
    case SET_FOUR: return B.FourPoints[s];
    default: return B.ThreePoints[s];
  }
}

// Gives 0 below 158, 1 from 158 and 2 from 316; level - 1 is the index into HotPoints, so level 0
// has no set.
inline int HotLevel(int weight) { return (weight >= 158) + (weight >= 316); }

// Old shape, weight and free space are read before being overwritten, since the totals and sets
// are adjusted by the difference between old and new.
inline void ChangeShape(PatternBoard& B, bool hot, int qx, int qy, int s, int d, int shape, int space) {
  LineShape& stored = B.lineShape[d][qx][qy];
  PointInfo& info = B.pointInfo[qx][qy];
  const int oldShape = stored.shape[s];
  const int oldWeight = info.ShapeWeightSum[s];
  const int oldFree = info.FreeSpaceSum[s];
  const int newWeight = static_cast<int16_t>(oldWeight + ATTACK_WEIGHT[shape] - ATTACK_WEIGHT[oldShape]);
  const int newFree = static_cast<int16_t>(oldFree + space - stored.freeSpace[s]);
  stored.shape[s] = static_cast<int16_t>(shape);
  stored.freeSpace[s] = static_cast<int16_t>(space);
  info.ShapeWeightSum[s] = static_cast<int16_t>(newWeight);
  info.FreeSpaceSum[s] = static_cast<int16_t>(newFree);

  const int a = B.lineShape[0][qx][qy].shape[s], b = B.lineShape[1][qx][qy].shape[s];
  const int c = B.lineShape[2][qx][qy].shape[s], e = B.lineShape[3][qx][qy].shape[s];
  // Needs the new shape already stored, as the index is gathered from all four directions.
  info.ComboIndex[s] = static_cast<uint16_t>(scoreIndex(a, b, c, e));
  const int16_t combo = static_cast<int16_t>(comboTable[s][comboIndex(a, b, c, e)] + newWeight);
  // Division truncates toward zero, so 31 * -1 / 32 gives 0, not -1.
  const int16_t value = static_cast<int16_t>(newFree * combo / 32);
  B.PointValueTotal[s] += value - info.PointValue[s];
  info.PointValue[s] = value;

  const bool oldCounts = oldFree >= 25 && oldWeight >= 6;
  const bool newCounts = newFree >= 25 && newWeight >= 6;
  // A point crossing the threshold adds or removes its whole free space; one that stays above it
  // adds only the difference.
  B.FreeSpaceTotal[s] += (newCounts ? newFree : 0) - (oldCounts ? oldFree : 0);

  const int oldKind = SET_OF_SHAPE[oldShape], newKind = SET_OF_SHAPE[shape];
  // Codes 7 and 8 share a kind, so a change between them leaves the direction bits and the set
  // alone.
  if (oldKind != newKind) {
    if (oldKind >= 0) {
      int32_t& dirs = B.PointDirections[oldKind][s][qx][qy];
      dirs &= ~(1 << d);
      // The point may still hold this kind in another direction, and leaves the set only when no
      // direction bit is left.
      if (dirs == 0) SetErase(SetOfKind(B, oldKind, s), qx, qy);
    }
    if (newKind >= 0) {
      B.PointDirections[newKind][s][qx][qy] |= 1 << d;
      SetInsert(SetOfKind(B, newKind, s), qx, qy);
    }
  }
  // Levels are worked out from the weights, not from the sets, so a full make undone with hot
  // false would leave its point listed.
  if (hot) {
    const int oldLevel = HotLevel(oldWeight), newLevel = HotLevel(newWeight);
    if (oldLevel != newLevel) {
      if (oldLevel > 0) SetErase(B.HotPoints[s][oldLevel - 1], qx, qy);
      if (newLevel > 0) SetInsert(B.HotPoints[s][newLevel - 1], qx, qy);
    }
  }
}

inline bool IsOwn(const PatternBoard& B, int x, int y, int side) { return onBoard(x, y) && B.cells[x][y] == side; }

// The lookup window reaches four cells each way, so a sixth stone five cells off is invisible to
// it and is read from cells here. Free space is passed on unchanged.
inline void CorrectShape(PatternBoard& B, bool hot, int qx, int qy, int d, int side) {
  const int dx = DX[d], dy = DY[d];
  const int s = side - 1;
  const int shape = B.lineShape[d][qx][qy].shape[s];
  if (shape == SHAPE_FIVE) {
    // With the lower neighbour not own, the five runs upward: a point at 3 with stones on 4 to 7
    // becomes six if 8 is own too.
    bool upperSix = !IsOwn(B, qx - dx, qy - dy, side) && IsOwn(B, qx + 5 * dx, qy + 5 * dy, side);
    bool lowerSix = !IsOwn(B, qx + dx, qy + dy, side) && IsOwn(B, qx - 5 * dx, qy - 5 * dy, side);
    if (upperSix || lowerSix) ChangeShape(B, hot, qx, qy, s, d, SHAPE_OVERLINE, B.lineShape[d][qx][qy].freeSpace[s]);
  } else if (shape == SHAPE_OPEN_FOUR) {
    int k = 1;
    while (IsOwn(B, qx + k * dx, qy + k * dy, side)) ++k;
    // k stops at the first cell that is not own. For a point at 5 with stones on 6 to 8 that is 9;
    // if 10 is own, filling 9 makes six, so this end gives no exact five.
    bool upperSix = IsOwn(B, qx + (k + 1) * dx, qy + (k + 1) * dy, side);
    k = 1;
    while (IsOwn(B, qx - k * dx, qy - k * dy, side)) ++k;
    bool lowerSix = IsOwn(B, qx - (k + 1) * dx, qy - (k + 1) * dy, side);
    if (upperSix || lowerSix) ChangeShape(B, hot, qx, qy, s, d, SHAPE_FOUR, B.lineShape[d][qx][qy].freeSpace[s]);
  }
}

inline void ReevaluateLine(PatternBoard& B, bool hot, uint64_t word, int x, int y, int d, int pos, int length) {
  const int h = halfWindow < 5 ? halfWindow : 5;
  // Clips the span to the line: position 2 of 15 with h = 4 gives t from -2 to 4.
  const int lo = pos < h ? -pos : -h;
  const int hi = length - 1 - pos < h ? length - 1 - pos : h;
  for (int t = lo; t <= hi; ++t) {
    const int qx = x + t * DX[d], qy = y + t * DY[d];
    // Shifting by 2 * (pos + t) brings the examined cell to bits 8-9, the middle of the 18 bits,
    // with four cells on either side.
    const uint16_t e = packedLineTable[(word >> (2 * (pos + t))) & 0x3ffff];
    LineShape& stored = B.lineShape[d][qx][qy];
    if (packedShape(e, 0) != stored.shape[0])
      ChangeShape(B, hot, qx, qy, 0, d, packedShape(e, 0), packedFreeSpace(e, 0));
    // Runs even when the lookup changed nothing, because a stone five cells away matters only to
    // the correction. Black is corrected under both other rules, White only under RULE_STANDARD.
    if (Rule != RULE_FREESTYLE && (stored.shape[0] == SHAPE_FIVE || stored.shape[0] == SHAPE_OPEN_FOUR))
      CorrectShape(B, hot, qx, qy, d, BLACK);
    if (packedShape(e, 1) != stored.shape[1])
      ChangeShape(B, hot, qx, qy, 1, d, packedShape(e, 1), packedFreeSpace(e, 1));
    if (Rule == RULE_STANDARD && (stored.shape[1] == SHAPE_FIVE || stored.shape[1] == SHAPE_OPEN_FOUR))
      CorrectShape(B, hot, qx, qy, d, WHITE);
  }
}

// Clears both bits first, so the same code places a stone or writes EMPTY.
inline uint64_t WithCell(uint64_t word, int pos, int cell) {
  const int shift = 2 * pos + 8;
  return (word & ~(uint64_t{3} << shift)) | (static_cast<uint64_t>(cell) << shift);
}

inline int DiagonalLength(int k, int n) { return (k < 2 * n - 2 - k ? k : 2 * n - 2 - k) + 1; }

inline void ChangeCell(PatternBoard& B, bool hot, int x, int y, int cell, int side) {
  const int n = BoardSize;
  B.cells[x][y] = cell;
  uint64_t& row = B.rowLine[x];
  row = WithCell(row, y, cell);
  ReevaluateLine(B, hot, row, x, y, 0, y, n);
  uint64_t& col = B.colLine[y];
  col = WithCell(col, x, cell);
  ReevaluateLine(B, hot, col, x, y, 1, x, n);
  const int anti = x + y;
  uint64_t& antiWord = B.antiLine[anti];
  antiWord = WithCell(antiWord, antiPos[x][y], cell);
  ReevaluateLine(B, hot, antiWord, x, y, 2, antiPos[x][y], DiagonalLength(anti, n));
  const int diag = x - y + n - 1;
  uint64_t& diagWord = B.diagLine[diag];
  diagWord = WithCell(diagWord, diagPos[x][y], cell);
  ReevaluateLine(B, hot, diagWord, x, y, 3, diagPos[x][y], DiagonalLength(diag, n));
  // XOR with the same key adds the stone on make and removes it on unmake, which is why side is
  // passed even when cell is EMPTY.
  B.positionHash ^= zobristKeys[x][y][side - 1];
}

// The four entry points, as the engine's: the light pair leaves the hot
// points alone under freestyle only.
inline void MakeMove(PatternBoard& B, int x, int y, int side) { ChangeCell(B, true, x, y, side, side); }
inline void UnmakeMove(PatternBoard& B, int x, int y, int side) { ChangeCell(B, true, x, y, EMPTY, side); }
inline void MakeMoveLight(PatternBoard& B, int x, int y, int side) {
  ChangeCell(B, Rule != RULE_FREESTYLE, x, y, side, side);
}
inline void UnmakeMoveLight(PatternBoard& B, int x, int y, int side) {
  ChangeCell(B, Rule != RULE_FREESTYLE, x, y, EMPTY, side);
}

}  // namespace reference
