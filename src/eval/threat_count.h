// Count of a side's five and open-four points in the star around a point.
#pragma once

// Row patterns of the NeighbourStar for row offsets -3..+3.
constexpr int STAR_ROW_PATTERN[7] = {73, 31, 31, 127, 31, 31, 73};

int ThreatNeighbourCount(int x, int y, int side);
