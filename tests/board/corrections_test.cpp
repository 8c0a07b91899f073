// Five and overline corrections: fives that are overlines and open fours
// whose completion makes six, under the standard rule and for Black under
// Renju; never for White under Renju, never under freestyle.
#include <gtest/gtest.h>

#include "board/pattern_board.h"
#include "board/weights.h"

namespace {

void Build(int rule) {
  BoardSize = 15;
  Rule = rule;
  halfWindow = rule == RULE_FREESTYLE ? 4 : 5;
  buildStaticTables();
  resetBoard();
}

// Stones along row 7 at the given offsets from column y0.
void Row(int side, int y0, std::initializer_list<int> offsets) {
  for (int k : offsets) makeMove(7, y0 + k, side);
}

struct CorrectionCase {
  int rule;
  int side;
  std::initializer_list<int> offsets;  // stones along row 7 from point (7, 7)
  int expected;                         // direction 0 shape of the side at (7, 7)
};

TEST(Corrections, FivesAndOpenFours) {
  const CorrectionCase cases[] = {
      // y+1..y+5 and y+6 on the board: the five seen at y is an overline.
      {RULE_STANDARD, BLACK, {1, 2, 3, 4, 5}, SHAPE_OVERLINE},
      {RULE_STANDARD, WHITE, {1, 2, 3, 4, 5}, SHAPE_OVERLINE},
      {RULE_RENJU, BLACK, {1, 2, 3, 4, 5}, SHAPE_OVERLINE},
      {RULE_RENJU, WHITE, {1, 2, 3, 4, 5}, SHAPE_FIVE},
      {RULE_FREESTYLE, BLACK, {1, 2, 3, 4, 5}, SHAPE_FIVE},
      // Mirrored: y-5..y-1.
      {RULE_STANDARD, BLACK, {-1, -2, -3, -4, -5}, SHAPE_OVERLINE},
      // Five exactly.
      {RULE_STANDARD, BLACK, {1, 2, 3, 4}, SHAPE_FIVE},
      {RULE_RENJU, BLACK, {-2, -1, 1, 2}, SHAPE_FIVE},
      // y-2 and y+1..y+3: completing at y-1 joins y-2.
      {RULE_STANDARD, BLACK, {-2, 1, 2, 3}, SHAPE_FOUR},
      {RULE_RENJU, BLACK, {-2, 1, 2, 3}, SHAPE_FOUR},
      {RULE_RENJU, WHITE, {-2, 1, 2, 3}, SHAPE_OPEN_FOUR},
      {RULE_FREESTYLE, BLACK, {-2, 1, 2, 3}, SHAPE_OPEN_FOUR},
      // y+1..y+3 and y+5: completing at y+4 makes six.
      {RULE_STANDARD, WHITE, {1, 2, 3, 5}, SHAPE_FOUR},
      {RULE_STANDARD, BLACK, {1, 2, 3}, SHAPE_OPEN_FOUR},
  };
  for (const CorrectionCase& c : cases) {
    Build(c.rule);
    Row(c.side, 7, c.offsets);
    const int s = c.side - 1;
    const int shape = Board.lineShape[0][7][7].shape[s];
    EXPECT_EQ(c.expected, shape) << "rule " << c.rule << " side " << c.side;
    // The weight sum counts the corrected code; the sets follow it.
    int weight = 0;
    for (int d = 0; d < 4; ++d) weight += ATTACK_WEIGHT[Board.lineShape[d][7][7].shape[s]];
    EXPECT_EQ(weight, Board.pointInfo[7][7].ShapeWeightSum[s]);
    const bool inFive = (Board.FivePoints[s].cols[7] >> 7) & 1;
    const bool inOpenFour = (Board.OpenFourPoints[s].cols[7] >> 7) & 1;
    const bool inFour = (Board.FourPoints[s].cols[7] >> 7) & 1;
    EXPECT_EQ(shape == SHAPE_FIVE, inFive);
    EXPECT_EQ(shape == SHAPE_OPEN_FOUR, inOpenFour);
    EXPECT_EQ(shape == SHAPE_FOUR, inFour);
  }
}

// The stone five cells away goes and comes back: the code follows it.
TEST(Corrections, StoneFiveAwayRemovedAndReturned) {
  for (int rule : {RULE_STANDARD, RULE_RENJU}) {
    Build(rule);
    Row(BLACK, 4, {1, 2, 3, 5});
    EXPECT_EQ(SHAPE_FOUR, Board.lineShape[0][7][4].shape[0]);
    unmakeMove(7, 9, BLACK);
    EXPECT_EQ(SHAPE_OPEN_FOUR, Board.lineShape[0][7][4].shape[0]);
    EXPECT_EQ(ATTACK_WEIGHT[SHAPE_OPEN_FOUR] + 3, Board.pointInfo[7][4].ShapeWeightSum[0]);
    makeMove(7, 9, BLACK);
    EXPECT_EQ(SHAPE_FOUR, Board.lineShape[0][7][4].shape[0]);

    // Five becoming an overline and back.
    Build(rule);
    Row(BLACK, 4, {1, 2, 3, 4, 5});
    EXPECT_EQ(SHAPE_OVERLINE, Board.lineShape[0][7][4].shape[0]);
    unmakeMove(7, 9, BLACK);
    EXPECT_EQ(SHAPE_FIVE, Board.lineShape[0][7][4].shape[0]);
    EXPECT_TRUE((Board.FivePoints[0].cols[7] >> 4) & 1);
    makeMoveLight(7, 9, BLACK);
    EXPECT_EQ(SHAPE_OVERLINE, Board.lineShape[0][7][4].shape[0]);
    EXPECT_FALSE((Board.FivePoints[0].cols[7] >> 4) & 1);
    unmakeMoveLight(7, 9, BLACK);
    EXPECT_EQ(SHAPE_FIVE, Board.lineShape[0][7][4].shape[0]);
  }
}

// Corrections work along every direction and stop at the board's edge.
TEST(Corrections, AllDirectionsAndEdges) {
  Build(RULE_STANDARD);
  // Diagonal (direction 3) from (2, 2): stones at (3,3)..(7,7); (2,2) sees an overline.
  for (int k = 1; k <= 5; ++k) makeMove(2 + k, 2 + k, WHITE);
  EXPECT_EQ(SHAPE_OVERLINE, Board.lineShape[3][2][2].shape[1]);
  EXPECT_EQ(SHAPE_OVERLINE, Board.lineShape[3][8][8].shape[1]);
  // Open four next to the edge of column 0: the walk stops at the board.
  Build(RULE_STANDARD);
  for (int x = 1; x <= 3; ++x) makeMove(x, 0, BLACK);
  EXPECT_EQ(SHAPE_OPEN_FOUR, Board.lineShape[1][4][0].shape[0]);
  makeMove(6, 0, BLACK);
  EXPECT_EQ(SHAPE_FOUR, Board.lineShape[1][4][0].shape[0]);
  EXPECT_EQ(SHAPE_FOUR, Board.lineShape[1][0][0].shape[0]);
}

}  // namespace
