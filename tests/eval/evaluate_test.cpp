// Static evaluation: fixed cases (quiet positions, the freestyle four-three,
// Renju bonuses and take-back, threats in two directions, truncation) and a
// step-by-step reference computation compared on many positions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/pattern_board.h"
#include "board/weights.h"
#include "eval/evaluate.h"
#include "eval/threat_lists.h"
#include "rules/forbidden.h"
#include "search/control.h"
#include "support/board_setup.h"

namespace {

void NewBoard(int size, int rule) { BuildEmptyBoard(size, rule); }

// Stones along a line from (x, y) in direction d: 'X' Black, 'O' White.
void PlaceLine(int x, int y, int d, const char* cells) {
  for (int i = 0; cells[i] != '\0'; ++i) {
    if (cells[i] == 'X') makeMove(x + i * DX[d], y + i * DY[d], BLACK);
    if (cells[i] == 'O') makeMove(x + i * DX[d], y + i * DY[d], WHITE);
  }
}

bool InSet(const PointSet& s, int x, int y) { return (s.cols[x] >> y) & 1u; }
bool IsStrong(int side, int x, int y) {
  return InSet(Board.FivePoints[side - 1], x, y) || InSet(Board.OpenFourPoints[side - 1], x, y);
}
bool IsFourPt(int side, int x, int y) { return InSet(Board.FourPoints[side - 1], x, y); }
bool IsThreePt(int side, int x, int y) { return InSet(Board.ThreePoints[side - 1], x, y); }

bool InStar(int dx, int dy) {
  const int ax = std::abs(dx), ay = std::abs(dy);
  if (ax == 3) return ay == 0 || ay == 3;
  if (ax >= 1) return ay <= 2;
  return ay <= 3;
}

// Threat count by the definition, leaving out marked points.
int StarCount(int x, int y, int side, const bool marks[MAX_SIZE][MAX_SIZE]) {
  int n = 0;
  for (int dx = -3; dx <= 3; ++dx)
    for (int dy = -3; dy <= 3; ++dy)
      if (InStar(dx, dy) && onBoard(x + dx, y + dy) && IsStrong(side, x + dx, y + dy) && !marks[x + dx][y + dy]) ++n;
  return n;
}

// Integer division by 32 either toward zero (the engine's rule) or toward
// minus infinity (to show that a case depends on the difference).
int Div32(int v, bool floorDiv) {
  if (!floorDiv || v >= 0 || v % 32 == 0) return v / 32;
  return v / 32 - 1;
}

struct Reference {
  int score;
  bool nearWin;
  int whiteForbiddenBonus;   // sum of the +200/+120 terms (side White)
  int blackForbiddenMalus;   // sum of the -200/-120 terms (side Black)
  bool tookBack100;
  int directionTerms;        // the +-200 of several directions
  int bonusAt[MAX_SIZE][MAX_SIZE];  // the +-200/120 term of each point
  int ownThreatPoints;
  int oppThreatPoints;
};

struct ListedPoint {
  int x, y;
};

// The points of a side's four list then three list, from a scan of all
// points in row order.
std::vector<ListedPoint> FourThenThree(int side) {
  std::vector<ListedPoint> v;
  for (int x = 0; x < BoardSize; ++x)
    for (int y = 0; y < BoardSize; ++y)
      if (IsFourPt(side, x, y)) v.push_back({x, y});
  for (int x = 0; x < BoardSize; ++x)
    for (int y = 0; y < BoardSize; ++y)
      if (IsThreePt(side, x, y)) v.push_back({x, y});
  return v;
}

int DirectionUnion(int side) {
  int dirs = 0;
  for (int x = 0; x < BoardSize; ++x)
    for (int y = 0; y < BoardSize; ++y)
      if (IsStrong(side, x, y))
        dirs |= Board.PointDirections[SET_FIVE][side - 1][x][y] | Board.PointDirections[SET_OPEN_FOUR][side - 1][x][y];
  return dirs;
}

int Bits(int m) {
  int n = 0;
  for (; m; m &= m - 1) ++n;
  return n;
}

// The evaluation step by step, written plainly over all points.
Reference ReferenceEvaluate(int side, bool floorDiv = false) {
  Reference r{};
  const int opp = side ^ 3;
  const bool renju = Rule == RULE_RENJU;
  const int s = side - 1, o = opp - 1;
  static bool marks[MAX_SIZE][MAX_SIZE];
  std::memset(marks, 0, sizeof marks);
  int score = Board.PointValueTotal[s] - Board.PointValueTotal[o];
  const std::vector<ListedPoint> own = FourThenThree(side);
  r.ownThreatPoints = static_cast<int>(own.size());
  if (renju && side == BLACK)
    for (const ListedPoint& p : own) marks[p.x][p.y] = IsForbidden(p.x, p.y);
  const bool oppQuiet = Board.FivePoints[o].rows == 0 && Board.OpenFourPoints[o].rows == 0 && Board.FourPoints[o].rows == 0;
  static bool seen[MAX_SIZE][MAX_SIZE];
  std::memset(seen, 0, sizeof seen);
  for (const ListedPoint& p : own) {
    if (oppQuiet) {
      if (seen[p.x][p.y] && Rule == RULE_FREESTYLE) {
        r.nearWin = true;
        r.score = NEAR_WIN_SCORE;
        return r;
      }
      seen[p.x][p.y] = true;
    }
    const int g = StarCount(p.x, p.y, side, marks) - (IsFourPt(side, p.x, p.y) ? 1 : 2);
    if (renju && side == BLACK && marks[p.x][p.y]) continue;
    score += Div32(g * Board.pointInfo[p.x][p.y].FreeSpaceSum[s] * 20, floorDiv);
    if (renju && side == WHITE && IsForbidden(p.x, p.y)) {
      const int b = Board.pointInfo[p.x][p.y].ShapeWeightSum[0] < 158 ? 200 : 120;
      score += b;
      r.whiteForbiddenBonus += b;
      r.bonusAt[p.x][p.y] = b;
    }
  }
  const std::vector<ListedPoint> theirs = FourThenThree(opp);
  r.oppThreatPoints = static_cast<int>(theirs.size());
  if (!theirs.empty()) score += 100;
  if (renju) {
    std::memset(marks, 0, sizeof marks);
    if (side == WHITE && !theirs.empty()) {
      bool all = true;
      for (const ListedPoint& p : theirs) {
        marks[p.x][p.y] = IsForbidden(p.x, p.y);
        all = all && marks[p.x][p.y];
      }
      if (all) {
        score -= 100;
        r.tookBack100 = true;
      }
    }
  }
  for (const ListedPoint& p : theirs) {
    const int f = (IsFourPt(opp, p.x, p.y) ? 1 : 2) - StarCount(p.x, p.y, opp, marks);
    if (renju && side == WHITE && marks[p.x][p.y]) continue;
    score += Div32(f * Board.pointInfo[p.x][p.y].FreeSpaceSum[o] * 20, floorDiv);
    if (renju && side == BLACK && IsForbidden(p.x, p.y)) {
      const int b = Board.pointInfo[p.x][p.y].ShapeWeightSum[0] < 158 ? 200 : 120;
      score -= b;
      r.blackForbiddenMalus += b;
      r.bonusAt[p.x][p.y] = -b;
    }
  }
  bool found = false;
  for (int pass = 0; pass < 2 && !found; ++pass)
    for (int x = 0; x < BoardSize && !found; ++x)
      for (int y = 0; y < BoardSize && !found; ++y)
        if (InSet(pass == 0 ? Board.FivePoints[o] : Board.OpenFourPoints[o], x, y)) {
          score += Div32(Board.pointInfo[x][y].FreeSpaceSum[o] * 50, floorDiv);
          found = true;
        }
  if (Bits(DirectionUnion(opp)) >= 2) {
    score -= 200;
    r.directionTerms -= 200;
  }
  if (Bits(DirectionUnion(side)) >= 2) {
    score += 200;
    r.directionTerms += 200;
  }
  r.score = score + 60;
  return r;
}

// Evaluate, checked to leave the board as it was.
int EvaluateChecked(int side, int depth = 0) {
  static PatternBoard before;
  before = Board;
  const int v = Evaluate(depth, side);
  EXPECT_TRUE(SamePosition(before, Board)) << "Evaluate changed the board";
  return v;
}

TEST(Evaluate, QuietPositionIsPointValueDifferencePlus60) {
  for (int rule = RULE_FREESTYLE; rule <= RULE_RENJU; ++rule) {
    NewBoard(15, rule);
    makeMove(7, 7, BLACK);
    makeMove(8, 9, WHITE);
    for (int side = BLACK; side <= WHITE; ++side) {
      ASSERT_EQ(0u, Board.FourPoints[0].rows | Board.ThreePoints[0].rows | Board.FourPoints[1].rows |
                        Board.ThreePoints[1].rows | Board.FivePoints[0].rows | Board.FivePoints[1].rows |
                        Board.OpenFourPoints[0].rows | Board.OpenFourPoints[1].rows);
      const int expected = Board.PointValueTotal[side - 1] - Board.PointValueTotal[(side ^ 3) - 1] + 60;
      EXPECT_EQ(expected, EvaluateChecked(side)) << "rule " << rule << " side " << side;
    }
  }
  NewBoard(15, RULE_FREESTYLE);
  EXPECT_EQ(60, EvaluateChecked(BLACK)) << "empty board";
}

// Black: a closed four through (7,6) in the row and an open three through it
// in the column, White holds nothing.
void FourThreePosition(int rule) {
  NewBoard(15, rule);
  PlaceLine(7, 2, 0, "OXXX");
  PlaceLine(8, 6, 1, "XX");
  makeMove(0, 14, WHITE);
}

TEST(Evaluate, FreestyleFourThreeIsNearWin) {
  FourThreePosition(RULE_FREESTYLE);
  ASSERT_TRUE(IsFourPt(BLACK, 7, 6) && IsThreePt(BLACK, 7, 6));
  EXPECT_EQ(NEAR_WIN_SCORE, EvaluateChecked(BLACK));
  EXPECT_NE(NEAR_WIN_SCORE, EvaluateChecked(WHITE));
  for (int rule : {RULE_STANDARD, RULE_RENJU}) {
    FourThreePosition(rule);
    const int v = EvaluateChecked(BLACK);
    EXPECT_NE(NEAR_WIN_SCORE, v) << "rule " << rule;
    EXPECT_EQ(ReferenceEvaluate(BLACK).score, v) << "rule " << rule;
  }
}

TEST(Evaluate, FourThreeIsOrdinaryWhenOpponentHasAFourPoint) {
  NewBoard(15, RULE_FREESTYLE);
  PlaceLine(7, 2, 0, "OXXX");
  PlaceLine(8, 6, 1, "XX");
  PlaceLine(0, 9, 0, "XOOO.");  // White four point (0,13)
  ASSERT_NE(0u, Board.FourPoints[1].rows);
  ASSERT_EQ(0u, Board.FivePoints[1].rows | Board.OpenFourPoints[1].rows);
  const int v = EvaluateChecked(BLACK);
  EXPECT_NE(NEAR_WIN_SCORE, v);
  EXPECT_EQ(ReferenceEvaluate(BLACK).score, v);
}

// Renju: a White three point that Black may not play gives White +200 when
// Black has no three or better through it, else +120; with Black to move the
// same amounts are subtracted.
void DoubleThreeUnderWhiteThree() {
  PlaceLine(7, 4, 0, ".XX");  // (7,7): Black double three, row and column
  PlaceLine(4, 7, 1, ".XX");
  PlaceLine(9, 5, 2, "OO");   // (9,5) (8,6): (7,7) gives White three in a row
}
void OverlineUnderWhiteThree() {
  PlaceLine(7, 1, 0, "XXX.XX");  // (7,4): Black overline point, no three
  PlaceLine(5, 4, 1, "OO");      // (5,4) (6,4): (7,4) gives White three in a row
}

TEST(Evaluate, RenjuForbiddenWhiteThreatPointBonus) {
  struct Case {
    const char* name;
    void (*setup)();
    Point p;
    int amount;
  } cases[] = {
      {"Black double three there", DoubleThreeUnderWhiteThree, {7, 7}, 120},
      {"Black overline there", OverlineUnderWhiteThree, {7, 4}, 200},
  };
  for (const Case& c : cases) {
    NewBoard(15, RULE_RENJU);
    c.setup();
    ASSERT_TRUE(IsThreePt(WHITE, c.p.x, c.p.y)) << c.name;
    ASSERT_TRUE(IsForbidden(c.p.x, c.p.y)) << c.name;
    const Reference white = ReferenceEvaluate(WHITE);
    EXPECT_EQ(white.score, EvaluateChecked(WHITE)) << c.name;
    EXPECT_EQ(c.amount, white.bonusAt[c.p.x][c.p.y]) << c.name;
    const Reference black = ReferenceEvaluate(BLACK);
    EXPECT_EQ(black.score, EvaluateChecked(BLACK)) << c.name;
    EXPECT_EQ(-c.amount, black.bonusAt[c.p.x][c.p.y]) << c.name;
  }
}

// Renju, White to move: the +100 for Black's threats is taken back exactly
// when every Black four and three point is forbidden. A fixed position where
// they are not, and random positions searched for one where they are.
TEST(Evaluate, RenjuTakeBackWhenAllBlackThreatPointsForbidden) {
  NewBoard(15, RULE_RENJU);
  PlaceLine(7, 4, 0, ".XX");
  PlaceLine(4, 7, 1, ".XX");
  const Reference w = ReferenceEvaluate(WHITE);
  EXPECT_EQ(w.score, EvaluateChecked(WHITE));
  EXPECT_FALSE(w.tookBack100);
  EXPECT_GT(w.oppThreatPoints, 1);


  // Black's only empty points are a = (7,7) and b = (9,7), the two
  // completions of the column four X X a X b; a is an overline point in row 7
  // and b in its diagonal, so both are forbidden. Every other point is White.
  // With the last diagonal stone White instead, b makes an exact five there
  // and is allowed.
  for (int overlineAtB = 0; overlineAtB < 2; ++overlineAtB) {
    NewBoard(15, RULE_RENJU);
    const Point blackStones[] = {{5, 7}, {6, 7}, {8, 7},                  // column four
                                 {7, 4}, {7, 5}, {7, 6}, {7, 8}, {7, 9},  // row through a
                                 {6, 4}, {8, 6}, {10, 8}, {11, 9}};       // diagonal through b
    const int count = overlineAtB ? 12 : 11;
    for (int i = 0; i < count; ++i) makeMove(blackStones[i].x, blackStones[i].y, BLACK);
    for (int x = 0; x < 15; ++x)
      for (int y = 0; y < 15; ++y)
        if (Board.cells[x][y] == EMPTY && !(y == 7 && (x == 7 || x == 9))) makeMove(x, y, WHITE);
    ASSERT_TRUE(IsFourPt(BLACK, 7, 7));
    ASSERT_TRUE(IsFourPt(BLACK, 9, 7));
    ASSERT_TRUE(IsForbidden(7, 7));
    ASSERT_EQ(overlineAtB == 1, IsForbidden(9, 7));
    const Reference r = ReferenceEvaluate(WHITE);
    EXPECT_EQ(2, r.oppThreatPoints);
    EXPECT_EQ(overlineAtB == 1, r.tookBack100);
    EXPECT_EQ(r.score, EvaluateChecked(WHITE));
  }
}

TEST(Evaluate, ThreatsInTwoDirectionsChangeBy200) {
  for (int rule = RULE_FREESTYLE; rule <= RULE_RENJU; ++rule) {
    // One direction: two open threes in parallel rows.
    NewBoard(15, rule);
    PlaceLine(3, 5, 0, "XXX");
    PlaceLine(9, 5, 0, "XXX");
    ASSERT_EQ(1, Bits(DirectionUnion(BLACK)));
    Reference w = ReferenceEvaluate(WHITE);
    Reference b = ReferenceEvaluate(BLACK);
    EXPECT_EQ(0, w.directionTerms);
    EXPECT_EQ(0, b.directionTerms);
    EXPECT_EQ(w.score, EvaluateChecked(WHITE));
    EXPECT_EQ(b.score, EvaluateChecked(BLACK));
    // Two directions: a row three and a column three apart.
    NewBoard(15, rule);
    PlaceLine(3, 5, 0, "XXX");
    PlaceLine(8, 10, 1, "XXX");
    ASSERT_EQ(2, Bits(DirectionUnion(BLACK)));
    w = ReferenceEvaluate(WHITE);
    b = ReferenceEvaluate(BLACK);
    EXPECT_EQ(-200, w.directionTerms) << "rule " << rule;
    EXPECT_EQ(200, b.directionTerms) << "rule " << rule;
    EXPECT_EQ(w.score, EvaluateChecked(WHITE));
    EXPECT_EQ(b.score, EvaluateChecked(BLACK));
  }
}

TEST(Evaluate, ScratchListIsThePlySlotOfTheDepth) {
  NewBoard(15, RULE_FREESTYLE);
  PlaceLine(7, 5, 0, "XXX");
  PlaceLine(3, 3, 1, "OO");
  Search.RootDepth = 10;
  for (MoveEntry& e : Eval.PlyMoveList[6]) e = MoveEntry{0, -1, -1};
  const int v = EvaluateChecked(BLACK, 4);
  EXPECT_EQ(ReferenceEvaluate(BLACK).score, v);
  EXPECT_NE(-1, Eval.PlyMoveList[6][0].x) << "slot Search.RootDepth - depth used as scratch";
  Search.RootDepth = 0;
}

// Positions from the opening lists, extended with random nearby moves:
// Evaluate equals the reference for both sides under all three rules; the
// truncation toward zero is shown to matter on some of them.
std::vector<std::vector<Point>> OpeningLines(const char* file, int size, int count) {
  std::vector<std::vector<Point>> lines;
  std::ifstream in(std::string(SORVEX_OPENINGS_DIR) + "/" + file);
  std::string text;
  while ((int)lines.size() < count && std::getline(in, text)) {
    std::vector<int> nums;
    std::stringstream ss(text);
    std::string tok;
    while (std::getline(ss, tok, ',')) nums.push_back(std::atoi(tok.c_str()));
    std::vector<Point> line;
    for (size_t i = 0; i + 1 < nums.size(); i += 2) line.push_back({size / 2 + nums[i], size / 2 + nums[i + 1]});
    lines.push_back(line);
  }
  return lines;
}

TEST(Evaluate, MatchesReferenceOnManyPositions) {
  std::mt19937 rng(7);
  int truncationMattered = 0, nearWins = 0, renjuBonuses = 0, takeBacks = 0, positions = 0;
  const auto renjuLines = OpeningLines("renju-15x15.txt", 15, 60);
  const auto freeLines = OpeningLines("freestyle-15x15.txt", 15, 40);
  ASSERT_FALSE(renjuLines.empty());
  ASSERT_FALSE(freeLines.empty());
  for (int rule = RULE_FREESTYLE; rule <= RULE_RENJU; ++rule) {
    const auto& lines = rule == RULE_RENJU ? renjuLines : freeLines;
    for (const auto& line : lines) {
      NewBoard(15, rule);
      int side = BLACK;
      for (const Point& p : line) {
        makeMove(p.x, p.y, side);
        side ^= 3;
      }
      const int extra = static_cast<int>(rng() % 24);
      for (int i = 0; i < extra; ++i) {
        const int x = 3 + static_cast<int>(rng() % 9), y = 3 + static_cast<int>(rng() % 9);
        if (Board.cells[x][y] != EMPTY) continue;
        // Evaluate every intermediate position as well.
        makeMove(x, y, side);
        side ^= 3;
        for (int s = BLACK; s <= WHITE; ++s) {
          const Reference r = ReferenceEvaluate(s);
          ASSERT_EQ(r.score, EvaluateChecked(s)) << "rule " << rule << " side " << s;
          ++positions;
          nearWins += r.nearWin;
          renjuBonuses += r.whiteForbiddenBonus != 0 || r.blackForbiddenMalus != 0;
          takeBacks += r.tookBack100;
          if (!r.nearWin && ReferenceEvaluate(s, true).score != r.score) ++truncationMattered;
        }
      }
    }
  }
  std::printf("positions %d, near wins %d, renju bonuses %d, take-backs %d, truncation mattered %d\n", positions,
              nearWins, renjuBonuses, takeBacks, truncationMattered);
  EXPECT_GT(truncationMattered, 0);
  EXPECT_GT(nearWins, 0);
  EXPECT_GT(renjuBonuses, 0);
}

}  // namespace
