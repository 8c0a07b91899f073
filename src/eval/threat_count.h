// Count of a side's five and open-four points in the star around a point.
#pragma once
#include <cstdint>

#include "board/pattern_board.h"

// Row patterns of the NeighbourStar for row offsets -3..+3.
constexpr int STAR_ROW_PATTERN[7] = {73, 31, 31, 127, 31, 31, 73};
// Column of the pattern's bit 0 relative to the point, per row offset.
constexpr int STAR_ROW_SHIFT[7] = {-3, -2, -2, -3, -2, -2, -3};

// Number of NeighbourStar points of (x, y) that are five or open-four points
// of side, leaving out the points whose bit is set in excluded[row] (may be
// null). Shared by ThreatNeighbourCount and the evaluation.
inline int StarThreatCount(int x, int y, int side, const uint32_t* excluded) {
  const PointSet& fives = Board.FivePoints[side - 1];
  const PointSet& openFours = Board.OpenFourPoints[side - 1];
  int result = 0;
  for (int k = 0; k < 7; ++k) {
    const int r = x + k - 3;
    if (r < 0 || r >= BoardSize) continue;
    uint32_t m = fives.cols[r] | openFours.cols[r];
    if (excluded != nullptr) m &= ~excluded[r];
    if (m == 0) continue;
    const int s = y + STAR_ROW_SHIFT[k];
    const uint32_t p = static_cast<uint32_t>(STAR_ROW_PATTERN[k]);
    m &= s >= 0 ? p << s : p >> -s;
    result += maskPopCount(m);
  }
  return result;
}

// The same count without exclusions; no effect on any state.
int ThreatNeighbourCount(int x, int y, int side);
