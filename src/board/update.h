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

// Hot point class of a weight sum plus one: 0 not hot, 1 class 0, 2 class 1.
inline int hotLevel(int weight) { return (weight >= HOT_WEIGHT) + (weight >= HOT_STRONG_WEIGHT); }

// The hot path of make and unmake is kept in one function body.
#if defined(__GNUC__)
#define BOARD_INLINE inline __attribute__((always_inline))
#else
#define BOARD_INLINE inline
#endif

// Gives (qx, qy) shape `shape` and free space `space` for side index s in
// direction d and patches the weight and free-space sums, the point value,
// the totals, the threat sets and the hot points. The same as removing the
// point's contribution, changing the values and adding it again, with the
// set updates skipped where removal and addition would cancel.
template <bool Hot>
BOARD_INLINE void changeShape(int qx, int qy, int s, int d, int shape, int space) {
  LineShape& stored = Board.lineShape[d][qx][qy];
  PointInfo& info = Board.pointInfo[qx][qy];
  const int oldShape = stored.shape[s];
  const int oldWeight = info.ShapeWeightSum[s];
  const int oldFree = info.FreeSpaceSum[s];
  const int newWeight = static_cast<int16_t>(oldWeight + ATTACK_WEIGHT[shape] - ATTACK_WEIGHT[oldShape]);
  const int newFree = static_cast<int16_t>(oldFree + space - stored.freeSpace[s]);
  stored.shape[s] = static_cast<int16_t>(shape);
  stored.freeSpace[s] = static_cast<int16_t>(space);
  info.ShapeWeightSum[s] = static_cast<int16_t>(newWeight);
  info.FreeSpaceSum[s] = static_cast<int16_t>(newFree);

  const int index = comboIndex(Board.lineShape[0][qx][qy].shape[s], Board.lineShape[1][qx][qy].shape[s],
                               Board.lineShape[2][qx][qy].shape[s], Board.lineShape[3][qx][qy].shape[s]);
  const int16_t combo = static_cast<int16_t>(comboTable[s][index] + newWeight);
  const int16_t value = static_cast<int16_t>(newFree * combo / 32);
  Board.PointValueTotal[s] += value - info.PointValue[s];
  info.PointValue[s] = value;

  // Masks rather than branches: these conditions are hard to predict.
  const int oldCounts = -static_cast<int>((oldFree >= SPACE_TOTAL_MIN_FREE) & (oldWeight >= SPACE_TOTAL_MIN_WEIGHT));
  const int newCounts = -static_cast<int>((newFree >= SPACE_TOTAL_MIN_FREE) & (newWeight >= SPACE_TOTAL_MIN_WEIGHT));
  Board.FreeSpaceTotal[s] += (newCounts & newFree) - (oldCounts & oldFree);

  const int oldKind = SET_OF_SHAPE[oldShape], newKind = SET_OF_SHAPE[shape];
  if (oldKind != newKind) {
    if (oldKind >= 0) {
      int32_t& dirs = Board.PointDirections[oldKind][s][qx][qy];
      dirs &= ~(1 << d);
      if (dirs == 0) setErase(setOfKind(oldKind, s), qx, qy);
    }
    if (newKind >= 0) {
      Board.PointDirections[newKind][s][qx][qy] |= 1 << d;
      setInsert(setOfKind(newKind, s), qx, qy);
    }
  }
  if (Hot) {
    const int oldLevel = hotLevel(oldWeight), newLevel = hotLevel(newWeight);
    if (oldLevel != newLevel) {
      if (oldLevel > 0) setErase(Board.HotPoints[s][oldLevel - 1], qx, qy);
      if (newLevel > 0) setInsert(Board.HotPoints[s][newLevel - 1], qx, qy);
    }
  }
}

// Checks a stored five (12) or open four (11) of side at (qx, qy) in
// direction d against the cells and lowers it to 13 or 9 when the line would
// really be six or more.
template <bool Hot>
void correctShape(int qx, int qy, int d, int side);

}  // namespace board_detail
