// Make and unmake: every incrementally kept value is checked against a
// from-scratch recomputation after each operation of many random games, plus
// the fixed cases of a first stone, repeated pairs and light pairs.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "board/line_shape.h"
#include "board/pattern_board.h"
#include "support/board_setup.h"
#include "board/weights.h"

namespace {

void Build(int size, int rule) { BuildEmptyBoard(size, rule); }

// Independent picture of the board: which (direction, point) were visited
// since the reset, and the free space each must hold.
struct Model {
  bool visited[4][MAX_SIZE][MAX_SIZE];
  int16_t shape[4][MAX_SIZE][MAX_SIZE][2];  // stored shape after the last visit
  int16_t free[4][MAX_SIZE][MAX_SIZE][2];   // free space after the last visit
};

Model TheModel;

// How often the checks met a corrected five or open four, so that the random
// games are known to reach the corrections.
int CorrectedFives = 0;
int CorrectedFours = 0;

void ResetModel() {
  std::memset(TheModel.visited, 0, sizeof TheModel.visited);
  for (int d = 0; d < 4; ++d)
    for (int x = 0; x < MAX_SIZE; ++x)
      for (int y = 0; y < MAX_SIZE; ++y)
        for (int s = 0; s < 2; ++s) {
          TheModel.shape[d][x][y][s] = Board.lineShape[d][x][y].shape[s];
          TheModel.free[d][x][y][s] = Board.lineShape[d][x][y].freeSpace[s];
        }
}

bool IsStone(int x, int y, int side) { return onBoard(x, y) && Board.cells[x][y] == side; }

int LineCell(int x, int y) {
  int c = Board.cells[x][y];
  return c == BLOCKED ? EMPTY : c;
}

// Window of q in direction d read from the cells, markers one step outside.
uint32_t WindowFromCells(int x, int y, int d) {
  uint32_t code = 0;
  for (int i = 0; i < 9; ++i) {
    int k = i - 4;
    int px = x + k * DX[d], py = y + k * DY[d];
    int cell = 0;
    if (onBoard(px, py)) {
      cell = LineCell(px, py);
    } else {
      int step = k < 0 ? 1 : -1;  // one step back towards q
      if (onBoard(px + step * DX[d], py + step * DY[d])) cell = OFF_BOARD;
    }
    code |= static_cast<uint32_t>(cell) << (2 * i);
  }
  return code;
}

bool Corrects(int side) {
  return (Rule == RULE_STANDARD) || (Rule == RULE_RENJU && side == BLACK);
}

// Shape after the corrections, judged by runs of stones on the whole board.
int CorrectedShape(int x, int y, int d, int side, int tableShape) {
  if (!Corrects(side) || (tableShape != SHAPE_FIVE && tableShape != SHAPE_OPEN_FOUR)) return tableShape;
  int up = 0, down = 0;
  while (IsStone(x + (up + 1) * DX[d], y + (up + 1) * DY[d], side)) ++up;
  while (IsStone(x - (down + 1) * DX[d], y - (down + 1) * DY[d], side)) ++down;
  if (tableShape == SHAPE_FIVE) return up + down + 1 >= 6 ? SHAPE_OVERLINE : SHAPE_FIVE;
  // Open four: completing it at either end must not join a further stone.
  bool six = IsStone(x + (up + 2) * DX[d], y + (up + 2) * DY[d], side) ||
             IsStone(x - (down + 2) * DX[d], y - (down + 2) * DY[d], side);
  return six ? SHAPE_FOUR : SHAPE_OPEN_FOUR;
}

// Records the visits of a make or unmake at (x, y) in the model.
void ModelVisit(int x, int y) {
  for (int d = 0; d < 4; ++d)
    for (int t = -halfWindow; t <= halfWindow; ++t) {
      int qx = x + t * DX[d], qy = y + t * DY[d];
      if (!onBoard(qx, qy)) continue;
      TheModel.visited[d][qx][qy] = true;
      LineShape e = classifyWindow(WindowFromCells(qx, qy, d), Rule);
      for (int s = 0; s < 2; ++s) {
        if (e.shape[s] != TheModel.shape[d][qx][qy][s]) TheModel.free[d][qx][qy][s] = e.freeSpace[s];
        TheModel.shape[d][qx][qy][s] = static_cast<int16_t>(CorrectedShape(qx, qy, d, s + 1, e.shape[s]));
      }
    }
}

void Make(int x, int y, int side) {
  makeMove(x, y, side);
  ModelVisit(x, y);
}

void Unmake(int x, int y, int side) {
  unmakeMove(x, y, side);
  ModelVisit(x, y);
}

uint64_t LineFromCells(int x0, int y0, int d) {
  // Walk from the lowest position of the line through (x0, y0).
  int x = x0, y = y0;
  while (onBoard(x - DX[d], y - DY[d])) x -= DX[d], y -= DY[d];
  uint64_t word = uint64_t{3} << 6;
  int p = 0;
  for (; onBoard(x, y); x += DX[d], y += DY[d], ++p) word |= static_cast<uint64_t>(LineCell(x, y)) << (2 * p + 8);
  return word | (uint64_t{3} << (2 * p + 8));
}

uint64_t& StoredLine(int x, int y, int d) {
  switch (d) {
    case 0: return Board.rowLine[x];
    case 1: return Board.colLine[y];
    case 2: return Board.antiLine[x + y];
    default: return Board.diagLine[x - y + BoardSize - 1];
  }
}

// Compares every kept value with its recomputation; `hot` false skips the
// hot point sets (inside a light make under freestyle).
::testing::AssertionResult Consistent(bool hot = true) {
  const int n = BoardSize;
  int32_t valueTotal[2] = {0, 0}, spaceTotal[2] = {0, 0};
  PointSet sets[4][2], hotSets[2][2];
  std::memset(sets, 0, sizeof sets);
  std::memset(hotSets, 0, sizeof hotSets);
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) {
      for (int d = 0; d < 4; ++d)
        if (StoredLine(x, y, d) != LineFromCells(x, y, d))
          return ::testing::AssertionFailure() << "line word of " << x << "," << y << " dir " << d;
      const PointInfo& info = Board.pointInfo[x][y];
      for (int s = 0; s < 2; ++s) {
        int weight = 0, space = 0, codes[4];
        for (int d = 0; d < 4; ++d) {
          const LineShape& st = Board.lineShape[d][x][y];
          int expected = TheModel.shape[d][x][y][s];
          if (TheModel.visited[d][x][y]) {
            LineShape e = classifyWindow(WindowFromCells(x, y, d), Rule);
            int corrected = CorrectedShape(x, y, d, s + 1, e.shape[s]);
            if (corrected != expected) return ::testing::AssertionFailure() << "model shape mismatch";
            if (corrected == SHAPE_OVERLINE && e.shape[s] == SHAPE_FIVE) ++CorrectedFives;
            if (corrected == SHAPE_FOUR && e.shape[s] == SHAPE_OPEN_FOUR) ++CorrectedFours;
          }
          if (st.shape[s] != expected)
            return ::testing::AssertionFailure() << "shape at " << x << "," << y << " dir " << d << " side " << s + 1
                                                 << ": " << st.shape[s] << " expected " << expected;
          if (st.freeSpace[s] != TheModel.free[d][x][y][s])
            return ::testing::AssertionFailure() << "free space at " << x << "," << y << " dir " << d << " side "
                                                 << s + 1 << ": " << st.freeSpace[s] << " expected "
                                                 << TheModel.free[d][x][y][s];
          if (Board.cells[x][y] == BLACK || Board.cells[x][y] == WHITE) {
            if (st.shape[s] != 0) return ::testing::AssertionFailure() << "occupied point with a shape";
          }
          codes[d] = st.shape[s];
          weight += ATTACK_WEIGHT[st.shape[s]];
          space += st.freeSpace[s];
          int kind = -1;
          if (codes[d] == 7 || codes[d] == 8) kind = SET_THREE;
          if (codes[d] == 9 || codes[d] == 10) kind = SET_FOUR;
          if (codes[d] == 11) kind = SET_OPEN_FOUR;
          if (codes[d] == 12) kind = SET_FIVE;
          for (int k = 0; k < 4; ++k) {
            bool inDir = (Board.PointDirections[k][s][x][y] >> d) & 1;
            if (inDir != (k == kind))
              return ::testing::AssertionFailure() << "PointDirections at " << x << "," << y << " dir " << d;
          }
          if (kind >= 0) sets[kind][s].cols[x] |= 1u << y, sets[kind][s].rows |= 1u << x;
        }
        int16_t combo = static_cast<int16_t>(comboTable[s][comboIndex(codes[0], codes[1], codes[2], codes[3])] + weight);
        int value = static_cast<int16_t>(space * combo / 32);
        if (info.ShapeWeightSum[s] != weight) return ::testing::AssertionFailure() << "weight sum at " << x << "," << y;
        if (info.FreeSpaceSum[s] != space) return ::testing::AssertionFailure() << "free space sum at " << x << "," << y;
        if (info.PointValue[s] != value) return ::testing::AssertionFailure() << "point value at " << x << "," << y;
        valueTotal[s] += value;
        if (space >= 25 && weight >= 6) spaceTotal[s] += space;
        if (weight >= 158) {
          PointSet& h = hotSets[s][weight >= 316 ? 1 : 0];
          h.cols[x] |= 1u << y;
          h.rows |= 1u << x;
        }
      }
    }
  for (int s = 0; s < 2; ++s) {
    if (Board.PointValueTotal[s] != valueTotal[s]) return ::testing::AssertionFailure() << "PointValueTotal";
    if (Board.FreeSpaceTotal[s] != spaceTotal[s]) return ::testing::AssertionFailure() << "FreeSpaceTotal";
    for (int k = 0; k < 4; ++k)
      if (std::memcmp(&threatSet(k, s + 1), &sets[k][s], sizeof(PointSet)) != 0)
        return ::testing::AssertionFailure() << "threat set " << k << " side " << s + 1;
    if (hot && std::memcmp(Board.HotPoints[s], hotSets[s], sizeof hotSets[s]) != 0)
      return ::testing::AssertionFailure() << "HotPoints side " << s + 1;
  }
  // Points beyond the board are never touched.
  for (int x = 0; x < MAX_SIZE; ++x)
    for (int y = 0; y < MAX_SIZE; ++y)
      if ((x >= n || y >= n) && (Board.pointInfo[x][y].PointValue[0] != 0 || Board.lineShape[0][x][y].shape[0] != 0))
        return ::testing::AssertionFailure() << "values beyond the board";
  return ::testing::AssertionSuccess();
}

// After a make and its unmake: equal to `before` but for the two documented
// differences: free space refreshed to its current table value, and a line
// not visited before, whose reset shape 1 may now read 0 (its free space is
// then the one that came with the change, whatever it was).
::testing::AssertionResult RestoredAsDocumented(const PatternBoard& before, const bool visitedBefore[4][MAX_SIZE][MAX_SIZE]) {
  if (std::memcmp(before.cells, Board.cells, sizeof before.cells) != 0) return ::testing::AssertionFailure() << "cells";
  if (std::memcmp(before.rowLine, Board.rowLine, sizeof before.rowLine) != 0 ||
      std::memcmp(before.colLine, Board.colLine, sizeof before.colLine) != 0 ||
      std::memcmp(before.antiLine, Board.antiLine, sizeof before.antiLine) != 0 ||
      std::memcmp(before.diagLine, Board.diagLine, sizeof before.diagLine) != 0)
    return ::testing::AssertionFailure() << "line words";
  if (before.positionHash != Board.positionHash) return ::testing::AssertionFailure() << "hash";
  if (std::memcmp(before.PointDirections, Board.PointDirections, sizeof before.PointDirections) != 0 ||
      std::memcmp(before.FivePoints, Board.FivePoints, sizeof before.FivePoints) != 0 ||
      std::memcmp(before.OpenFourPoints, Board.OpenFourPoints, sizeof before.OpenFourPoints) != 0 ||
      std::memcmp(before.FourPoints, Board.FourPoints, sizeof before.FourPoints) != 0 ||
      std::memcmp(before.ThreePoints, Board.ThreePoints, sizeof before.ThreePoints) != 0 ||
      std::memcmp(before.HotPoints, Board.HotPoints, sizeof before.HotPoints) != 0)
    return ::testing::AssertionFailure() << "point sets";
  for (int d = 0; d < 4; ++d)
    for (int x = 0; x < BoardSize; ++x)
      for (int y = 0; y < BoardSize; ++y) {
        LineShape e = lineTable[WindowFromCells(x, y, d)];
        for (int s = 0; s < 2; ++s) {
          int was = before.lineShape[d][x][y].shape[s], now = Board.lineShape[d][x][y].shape[s];
          if (was != now && !(was == SHAPE_ONE && e.shape[s] == SHAPE_NONE && now == SHAPE_NONE))
            return ::testing::AssertionFailure() << "shape at " << x << "," << y << " dir " << d;
          int wasFree = before.lineShape[d][x][y].freeSpace[s], nowFree = Board.lineShape[d][x][y].freeSpace[s];
          if (wasFree != nowFree && nowFree != e.freeSpace[s] && visitedBefore[d][x][y])
            return ::testing::AssertionFailure() << "free space at " << x << "," << y << " dir " << d << " side "
                                                 << s + 1 << ": " << wasFree << " then " << nowFree << ", table "
                                                 << e.freeSpace[s];
        }
      }
  return ::testing::AssertionSuccess();
}

PatternBoard Saved, Other;
bool VisitedBefore[4][MAX_SIZE][MAX_SIZE];

struct Stone {
  int x, y, side;
};

struct Config {
  int size;
  int rule;
};

class RandomGames : public ::testing::TestWithParam<Config> {};

TEST_P(RandomGames, EveryValueMatchesRecomputation) {
  const Config config = GetParam();
  std::mt19937 rng(1000u * config.size + config.rule);
  CorrectedFives = CorrectedFours = 0;
  for (int game = 0; game < 6; ++game) {
    Build(config.size, config.rule);
    const int n = config.size;
    // A few blocked points: the board must treat them as empty.
    for (int b = 0; b < 2; ++b) Board.cells[rng() % n][rng() % n] = BLOCKED;
    ResetModel();
    ASSERT_TRUE(Consistent());
    std::vector<Stone> stones;
    for (int op = 0; op < 260; ++op) {
      const unsigned roll = rng() % 100;
      if (!stones.empty() && (roll < 30 || stones.size() * 10 > static_cast<size_t>(n * n * 7))) {
        // Unmake: usually any stone (not the reverse order), sometimes the last.
        size_t i = roll < 10 ? stones.size() - 1 : rng() % stones.size();
        Stone m = stones[i];
        stones.erase(stones.begin() + static_cast<long>(i));
        Unmake(m.x, m.y, m.side);
      } else {
        // Make: mostly next to an earlier stone, so that lines grow long.
        int x, y;
        int tries = 0;
        do {
          if (!stones.empty() && rng() % 4 != 0) {
            const Stone& near = stones[rng() % stones.size()];
            int d = rng() % 4, k = static_cast<int>(rng() % 3) + 1;
            if (rng() % 2) k = -k;
            x = near.x + k * DX[d];
            y = near.y + k * DY[d];
          } else {
            x = rng() % n;
            y = rng() % n;
          }
        } while ((!onBoard(x, y) || Board.cells[x][y] != EMPTY) && ++tries < 1000);
        if (tries >= 1000) continue;
        int side = rng() % 5 < 3 ? BLACK : WHITE;
        if (rng() % 4 == 0) {
          // A make and unmake pair first: restored as documented, and a
          // second pair restores the board exactly.
          Saved = Board;
          std::memcpy(VisitedBefore, TheModel.visited, sizeof VisitedBefore);
          Make(x, y, side);
          ASSERT_TRUE(Consistent()) << "size " << n << " rule " << config.rule << " op " << op;
          Unmake(x, y, side);
          ASSERT_TRUE(Consistent());
          ASSERT_TRUE(RestoredAsDocumented(Saved, VisitedBefore));
          Saved = Board;
          makeMove(x, y, side);
          unmakeMove(x, y, side);
          ASSERT_TRUE(SamePosition(Saved, Board));
        }
        Make(x, y, side);
        stones.push_back({x, y, side});
      }
      ASSERT_TRUE(Consistent()) << "size " << n << " rule " << config.rule << " game " << game << " op " << op;
    }
  }
  if (config.rule != RULE_FREESTYLE && config.size >= 9) {
    EXPECT_GT(CorrectedFives, 0);
    EXPECT_GT(CorrectedFours, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(SizesAndRules, RandomGames,
                         ::testing::Values(Config{20, 0}, Config{20, 1}, Config{20, 2}, Config{15, 0}, Config{15, 1},
                                           Config{15, 2}, Config{9, 0}, Config{9, 1}, Config{9, 2}, Config{7, 0},
                                           Config{7, 1}, Config{7, 2}, Config{5, 0}, Config{5, 1}, Config{5, 2},
                                           Config{6, 2}, Config{11, 1}));

// Light pairs: under freestyle HotPoints stay untouched during the make;
// after the unmake the board equals what a full pair gives.
TEST(LightMoves, PairsMatchFullPairs) {
  for (int rule = 0; rule < 3; ++rule) {
    std::mt19937 rng(77 + rule);
    Build(15, rule);
    ResetModel();
    for (int i = 0; i < 400; ++i) {
      int x = rng() % 15, y = rng() % 15;
      if (Board.cells[x][y] != EMPTY) continue;
      int side = 1 + rng() % 2;
      if (rng() % 3 != 0) {
        Make(x, y, side);
        continue;
      }
      Saved = Board;
      makeMoveLight(x, y, side);
      if (rule == RULE_FREESTYLE) {
        ASSERT_EQ(0, std::memcmp(Saved.HotPoints, Board.HotPoints, sizeof Board.HotPoints));
      }
      unmakeMoveLight(x, y, side);
      Other = Board;
      Board = Saved;
      Make(x, y, side);
      Unmake(x, y, side);
      ASSERT_TRUE(SamePosition(Other, Board)) << "rule " << rule << " move " << i;
      ASSERT_TRUE(Consistent());
    }
  }
}

// Inside a light make under freestyle everything but the hot points is current.
TEST(LightMoves, FreestyleDoubleThreatNotHot) {
  Build(15, RULE_FREESTYLE);
  ResetModel();
  // (7, 7): an open three along row 7 and a split two along column 7 (class 0).
  Make(7, 5, BLACK);
  Make(7, 6, BLACK);
  Make(5, 7, BLACK);
  ASSERT_TRUE(Consistent());
  ASSERT_EQ(184, Board.pointInfo[7][7].ShapeWeightSum[0]);
  Saved = Board;
  // (6, 7) turns the column into a three too: a double three (class 1).
  makeMoveLight(6, 7, BLACK);
  ModelVisit(6, 7);
  EXPECT_TRUE(Consistent(false));
  EXPECT_EQ(352, Board.pointInfo[7][7].ShapeWeightSum[0]);
  EXPECT_EQ(0u, Board.HotPoints[0][1].cols[7] & (1u << 7));
  EXPECT_EQ(0, std::memcmp(Saved.HotPoints, Board.HotPoints, sizeof Board.HotPoints));
  unmakeMoveLight(6, 7, BLACK);
  ModelVisit(6, 7);
  EXPECT_TRUE(Consistent());
}

TEST(MakeMove, FirstStoneAtCentre) {
  Build(15, RULE_FREESTYLE);
  makeMove(7, 7, BLACK);
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(0, Board.pointInfo[7][7].ShapeWeightSum[s]);
    EXPECT_EQ(0, Board.pointInfo[7][7].PointValue[s]);
    for (int d = 0; d < 4; ++d) EXPECT_EQ(0, Board.lineShape[d][7][7].shape[s]);
  }
  for (int d = 0; d < 4; ++d) {
    EXPECT_EQ(SHAPE_OPEN_TWO, Board.lineShape[d][7 + DX[d]][7 + DY[d]].shape[0]) << d;
    EXPECT_EQ(SHAPE_OPEN_TWO, Board.lineShape[d][7 - DX[d]][7 - DY[d]].shape[0]) << d;
    // Five away: not visited under freestyle, the reset value remains.
    EXPECT_EQ(SHAPE_ONE, Board.lineShape[d][7 + 5 * DX[d]][7 + 5 * DY[d]].shape[0]) << d;
  }
  EXPECT_EQ(BLACK, Board.cells[7][7]);
}

TEST(MakeMove, HalfWindowReach) {
  // Under the standard rule points five cells away are visited.
  Build(15, RULE_STANDARD);
  makeMove(7, 7, BLACK);
  EXPECT_EQ(SHAPE_NONE, Board.lineShape[0][7][12].shape[0]);
  EXPECT_EQ(SHAPE_ONE, Board.lineShape[0][7][13].shape[0]);
  // A stone on the first cell of a row visits y = 0..h only.
  Build(15, RULE_FREESTYLE);
  makeMove(3, 0, WHITE);
  EXPECT_EQ(SHAPE_CLOSED_TWO, Board.lineShape[0][3][1].shape[1]);
  EXPECT_EQ(SHAPE_ONE, Board.lineShape[0][3][4].shape[1]);  // X...X
  EXPECT_EQ(SHAPE_NONE, Board.lineShape[0][3][4].shape[0]);  // visited, no black stone
  EXPECT_EQ(SHAPE_ONE, Board.lineShape[0][3][5].shape[0]);   // not visited
}

TEST(MakeMove, StonesTakenBackInAnyOrder) {
  for (int rule = 0; rule < 3; ++rule) {
    Build(15, rule);
    Saved = Board;
    const int moves[6][3] = {{7, 7, 1}, {7, 8, 2}, {8, 8, 1}, {6, 6, 2}, {9, 9, 1}, {5, 5, 2}};
    for (const auto& m : moves) makeMove(m[0], m[1], m[2]);
    const int order[6] = {2, 0, 5, 1, 4, 3};
    for (int i : order) unmakeMove(moves[i][0], moves[i][1], moves[i][2]);
    EXPECT_EQ(0u, Board.positionHash);
    EXPECT_EQ(0, std::memcmp(Saved.cells, Board.cells, sizeof Board.cells));
    EXPECT_EQ(0, std::memcmp(Saved.rowLine, Board.rowLine, sizeof Board.rowLine));
    EXPECT_EQ(0, std::memcmp(Saved.PointDirections, Board.PointDirections, sizeof Board.PointDirections));
  }
}

}  // namespace
