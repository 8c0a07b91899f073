// Internal to the board: removing and adding one point's contribution to the
// totals, threat sets and hot points, shared by make/unmake and corrections.
#pragma once
#include "board/pattern_board.h"
#include "board/weights.h"

namespace board_detail {

// Threat set of each shape code, -1 for codes that belong to none.
constexpr int8_t SET_OF_SHAPE[16] = {-1, -1, -1, -1, -1, -1, -1, SET_THREE, SET_THREE,
                                     SET_FOUR, SET_FOUR, SET_OPEN_FOUR, SET_FIVE, -1, -1, -1};

constexpr int HOT_WEIGHT = 158;         // hot class 0 from here
constexpr int HOT_STRONG_WEIGHT = 316;  // hot class 1 from here
constexpr int SPACE_TOTAL_MIN_FREE = 25;
constexpr int SPACE_TOTAL_MIN_WEIGHT = 6;

inline void setInsert(PointSet& set, int x, int y) {
  set.cols[x] |= 1u << y;
  set.rows |= 1u << x;
}

inline void setErase(PointSet& set, int x, int y) {
  if ((set.cols[x] &= ~(1u << y)) == 0) set.rows &= ~(1u << x);
}

inline PointSet& setOfKind(int kind, int s) {
  switch (kind) {
    case SET_FIVE: return Board.FivePoints[s];
    case SET_OPEN_FOUR: return Board.OpenFourPoints[s];
    case SET_FOUR: return Board.FourPoints[s];
    default: return Board.ThreePoints[s];
  }
}

// Takes point (qx, qy)'s values for side index s out of the totals and sets;
// the shape of direction d is still the old one.
template <bool Hot>
inline void removeContribution(int qx, int qy, int s, int d) {
  const PointInfo& info = Board.pointInfo[qx][qy];
  Board.PointValueTotal[s] -= info.PointValue[s];
  if (info.FreeSpaceSum[s] >= SPACE_TOTAL_MIN_FREE && info.ShapeWeightSum[s] >= SPACE_TOTAL_MIN_WEIGHT)
    Board.FreeSpaceTotal[s] -= info.FreeSpaceSum[s];
  int kind = SET_OF_SHAPE[Board.lineShape[d][qx][qy].shape[s]];
  if (kind >= 0) {
    int32_t& dirs = Board.PointDirections[kind][s][qx][qy];
    dirs &= ~(1 << d);
    if (dirs == 0) setErase(setOfKind(kind, s), qx, qy);
  }
  if (Hot && info.ShapeWeightSum[s] >= HOT_WEIGHT)
    setErase(Board.HotPoints[s][info.ShapeWeightSum[s] >= HOT_STRONG_WEIGHT ? 1 : 0], qx, qy);
}

// Recomputes the point value from the stored shapes and puts the point's
// values for side index s back into the totals and sets.
template <bool Hot>
inline void addContribution(int qx, int qy, int s, int d) {
  PointInfo& info = Board.pointInfo[qx][qy];
  int index = comboIndex(Board.lineShape[0][qx][qy].shape[s], Board.lineShape[1][qx][qy].shape[s],
                         Board.lineShape[2][qx][qy].shape[s], Board.lineShape[3][qx][qy].shape[s]);
  int16_t combo = static_cast<int16_t>(comboTable[s][index] + info.ShapeWeightSum[s]);
  if (info.FreeSpaceSum[s] >= SPACE_TOTAL_MIN_FREE && info.ShapeWeightSum[s] >= SPACE_TOTAL_MIN_WEIGHT)
    Board.FreeSpaceTotal[s] += info.FreeSpaceSum[s];
  info.PointValue[s] = static_cast<int16_t>(info.FreeSpaceSum[s] * combo / 32);
  Board.PointValueTotal[s] += info.PointValue[s];
  int kind = SET_OF_SHAPE[Board.lineShape[d][qx][qy].shape[s]];
  if (kind >= 0) {
    Board.PointDirections[kind][s][qx][qy] |= 1 << d;
    setInsert(setOfKind(kind, s), qx, qy);
  }
  if (Hot && info.ShapeWeightSum[s] >= HOT_WEIGHT)
    setInsert(Board.HotPoints[s][info.ShapeWeightSum[s] >= HOT_STRONG_WEIGHT ? 1 : 0], qx, qy);
}

// Replaces the shape of side index s at (qx, qy) in direction d, patching the
// weight sum by the given difference; the free space is left alone.
template <bool Hot>
inline void replaceShape(int qx, int qy, int s, int d, int shape, int weightDelta) {
  removeContribution<Hot>(qx, qy, s, d);
  Board.pointInfo[qx][qy].ShapeWeightSum[s] = static_cast<int16_t>(Board.pointInfo[qx][qy].ShapeWeightSum[s] + weightDelta);
  Board.lineShape[d][qx][qy].shape[s] = static_cast<int16_t>(shape);
  addContribution<Hot>(qx, qy, s, d);
}

// Checks a stored five (12) or open four (11) of side at (qx, qy) in
// direction d against the cells and lowers it to 13 or 9 when the line would
// really be six or more.
template <bool Hot>
void correctShape(int qx, int qy, int d, int side);

}  // namespace board_detail
