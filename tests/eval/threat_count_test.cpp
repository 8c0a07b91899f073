// Threat neighbourhood count: the star shape, board edges and corners, the
// point itself, and independence from the other side's points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "board/pattern_board.h"
#include "eval/threat_count.h"
#include "support/board_setup.h"

namespace {

void NewBoard(int size) { BuildEmptyBoard(size, RULE_FREESTYLE); }

void AddMember(PointSet& set, int x, int y) {
  set.cols[x] |= 1u << y;
  set.rows |= 1u << x;
}

void FillAll(PointSet& set, int size) {
  for (int x = 0; x < size; ++x)
    for (int y = 0; y < size; ++y) AddMember(set, x, y);
}

// The star by its definition: rows x-3..x+3; columns y-3, y, y+3 in rows
// x+-3, y-2..y+2 in rows x+-2 and x+-1, y-3..y+3 in row x.
bool InStar(int dx, int dy) {
  const int ax = std::abs(dx), ay = std::abs(dy);
  if (ax == 3) return ay == 0 || ay == 3;
  if (ax >= 1 && ax <= 2) return ay <= 2;
  if (ax == 0) return ay <= 3;
  return false;
}

int BruteCount(int x, int y, int side) {
  int n = 0;
  for (int dx = -3; dx <= 3; ++dx)
    for (int dy = -3; dy <= 3; ++dy) {
      const int qx = x + dx, qy = y + dy;
      if (!InStar(dx, dy) || !onBoard(qx, qy)) continue;
      n += ((Board.FivePoints[side - 1].cols[qx] | Board.OpenFourPoints[side - 1].cols[qx]) >> qy) & 1u;
    }
  return n;
}

TEST(ThreatNeighbourCount, FullSetsGiveTheStarOnTheBoard) {
  struct Case {
    int size, x, y, expected;
  } cases[] = {
      {15, 7, 7, 33}, {15, 0, 0, 12}, {15, 14, 14, 12}, {20, 19, 19, 12}, {20, 0, 19, 12},
      {20, 19, 10, 20}, {15, 1, 1, 19}, {15, 7, 0, 20},
  };
  for (const Case& c : cases) {
    NewBoard(c.size);
    FillAll(Board.OpenFourPoints[0], c.size);
    EXPECT_EQ(c.expected, ThreatNeighbourCount(c.x, c.y, BLACK)) << c.size << ": " << c.x << "," << c.y;
    EXPECT_EQ(BruteCount(c.x, c.y, BLACK), ThreatNeighbourCount(c.x, c.y, BLACK));
    EXPECT_EQ(0, ThreatNeighbourCount(c.x, c.y, WHITE)) << "the other side's points do not count";
  }
}

TEST(ThreatNeighbourCount, PointItselfAndDoubleMembership) {
  NewBoard(15);
  EXPECT_EQ(0, ThreatNeighbourCount(7, 7, BLACK));
  AddMember(Board.OpenFourPoints[1], 7, 7);
  EXPECT_EQ(1, ThreatNeighbourCount(7, 7, WHITE));
  AddMember(Board.FivePoints[1], 7, 7);
  EXPECT_EQ(1, ThreatNeighbourCount(7, 7, WHITE)) << "five and open four at one point count once";
  AddMember(Board.FivePoints[1], 10, 10);  // x+3, y+3: in the star
  AddMember(Board.FivePoints[1], 9, 10);   // x+2, y+3: outside
  AddMember(Board.FivePoints[1], 4, 7);    // x-3, y: in the star
  AddMember(Board.FivePoints[1], 11, 7);   // x+4: outside
  EXPECT_EQ(3, ThreatNeighbourCount(7, 7, WHITE));
  EXPECT_EQ(0, ThreatNeighbourCount(7, 7, BLACK));
}

// Random member sets against the definition, at every point.
TEST(ThreatNeighbourCount, RandomSetsMatchDefinition) {
  std::mt19937 rng(99);
  for (int round = 0; round < 20; ++round) {
    const int size = round % 2 ? 20 : 15;
    NewBoard(size);
    for (int i = 0; i < 60; ++i) {
      const int side = 1 + static_cast<int>(rng() % 2);
      PointSet& set = rng() % 2 ? Board.FivePoints[side - 1] : Board.OpenFourPoints[side - 1];
      AddMember(set, static_cast<int>(rng() % size), static_cast<int>(rng() % size));
    }
    for (int x = 0; x < size; ++x)
      for (int y = 0; y < size; ++y)
        for (int side = BLACK; side <= WHITE; ++side)
          ASSERT_EQ(BruteCount(x, y, side), ThreatNeighbourCount(x, y, side)) << x << "," << y;
  }
}

// With real stones: an open three of Black gives open-four points.
TEST(ThreatNeighbourCount, RealOpenFourPoints) {
  NewBoard(15);
  makeMove(7, 6, BLACK);
  makeMove(7, 7, BLACK);
  makeMove(7, 8, BLACK);
  makeMove(0, 0, WHITE);
  ASSERT_NE(0u, Board.OpenFourPoints[0].cols[7]);
  // Open-four points (7,5) and (7,9) both lie in row 7 of the star of (7,7).
  EXPECT_EQ(2, ThreatNeighbourCount(7, 7, BLACK));
  EXPECT_EQ(1, ThreatNeighbourCount(7, 2, BLACK));  // (7,5) at y+3
  EXPECT_EQ(0, ThreatNeighbourCount(7, 7, WHITE));
}

}  // namespace
