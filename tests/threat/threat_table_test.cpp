// Threat table: misses, win and loss values relative to the node, the
// two-slot replacement rule by ply budget and age, sub-table separation.
#include <gtest/gtest.h>

#include "board/pattern_board.h"
#include "board/zobrist.h"
#include "search/trans_table.h"
#include "threat/threat_table.h"

namespace {

class ThreatTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ResizeTables(1024, 1024));
    ClearTables();
    TableAge = 10;
    Board.positionHash = 0x123456789abcdef1ull;
  }
  static ThreatEntry SlotOf(int attack, int side, uint64_t key, int slot) {
    return LoadThreatEntry(ThreatTable[2 * attack + side - 1][static_cast<uint32_t>(key) & ThreatIndexMask].slot[slot]);
  }
};

TEST_F(ThreatTableTest, MissLeavesMoveAlone) {
  int mx = 7, my = 8;
  EXPECT_EQ(NO_ENTRY, ThreatProbe(0, 400, BLACK, Board.positionHash, &mx, &my));
  EXPECT_EQ(7, mx);
  EXPECT_EQ(8, my);
  // The empty-slot key never matches.
  EXPECT_EQ(NO_ENTRY, ThreatProbe(0, 400, BLACK, 0, &mx, &my));
}

TEST_F(ThreatTableTest, ValuesRelativeToTheNode) {
  struct Case {
    int value, storeBudget, stored, probeBudget, read;
  };
  const Case cases[] = {
      {10000398, 399, 9999999, 390, WIN_SCORE + 389},
      {-10000398, 399, -9999999, 390, -(WIN_SCORE + 389)},
      {9999199, 399, 9999199, 300, 9999199},
      {-9999199, 399, -9999199, 300, -9999199},
      {0, 399, 0, 12, 0},
      {12345, 380, 12345, 399, 12345},
      {MATE_BOUND + 400, 400, MATE_BOUND, 1, MATE_BOUND + 1},
  };
  for (const Case& c : cases) {
    ClearTables();
    ThreatStore(c.value, c.storeBudget, 1, WHITE, 3, 4);
    const ThreatEntry e = SlotOf(1, WHITE, Board.positionHash, 0);
    EXPECT_EQ(c.stored, e.value) << c.value;
    EXPECT_EQ(c.storeBudget, e.plyBudget);
    EXPECT_EQ(10, e.age);
    int mx = -5, my = -5;
    EXPECT_EQ(c.read, ThreatProbe(1, c.probeBudget, WHITE, Board.positionHash, &mx, &my)) << c.value;
    EXPECT_EQ(3, mx);
    EXPECT_EQ(4, my);
  }
}

TEST_F(ThreatTableTest, SlotChoice) {
  const uint64_t key = Board.positionHash;
  // Slot 0 holds a shallower result (budget 400) of the current move.
  ThreatStore(0, 400, 0, BLACK, 1, 1);
  ThreatStore(5, 398, 0, BLACK, 2, 2);
  EXPECT_EQ(400, SlotOf(0, BLACK, key, 0).plyBudget);
  EXPECT_EQ(398, SlotOf(0, BLACK, key, 1).plyBudget);
  // Slot 1 is always replaced.
  Board.positionHash = key ^ (uint64_t{1} << 40);  // same bucket, other position
  ThreatStore(6, 397, 0, BLACK, 3, 3);
  EXPECT_EQ(397, SlotOf(0, BLACK, key, 1).plyBudget);
  EXPECT_EQ(400, SlotOf(0, BLACK, key, 0).plyBudget);
  // One move later slot 0 is still protected; two moves later it is not.
  TableAge = 11;
  ThreatStore(7, 398, 0, BLACK, 4, 4);
  EXPECT_EQ(400, SlotOf(0, BLACK, key, 0).plyBudget);
  TableAge = 12;
  ThreatStore(8, 398, 0, BLACK, 5, 5);
  EXPECT_EQ(398, SlotOf(0, BLACK, key, 0).plyBudget);
  EXPECT_EQ(8, SlotOf(0, BLACK, key, 0).value);
  // An equal or greater budget overwrites slot 0.
  ThreatStore(9, 398, 0, BLACK, 6, 6);
  EXPECT_EQ(9, SlotOf(0, BLACK, key, 0).value);
  ThreatStore(10, 399, 0, BLACK, 6, 6);
  EXPECT_EQ(10, SlotOf(0, BLACK, key, 0).value);
  // Both slots can hold the same position; the probe reads slot 0 first.
  Board.positionHash = key;
  ClearTables();
  ThreatStore(1, 400, 0, BLACK, 1, 1);
  ThreatStore(2, 390, 0, BLACK, 2, 2);
  int mx, my;
  EXPECT_EQ(1, ThreatProbe(0, 10, BLACK, key, &mx, &my));
  EXPECT_EQ(1, mx);
}

TEST_F(ThreatTableTest, EmptySlotZeroAlwaysWritten) {
  ThreatStore(3, 200, 0, WHITE, -1, -1);
  const ThreatEntry e = SlotOf(0, WHITE, Board.positionHash, 0);
  EXPECT_EQ(3, e.value);
  EXPECT_EQ(-1, e.moveX);
  EXPECT_EQ(-1, e.moveY);
  int mx = 0, my = 0;
  EXPECT_EQ(3, ThreatProbe(0, 5, WHITE, Board.positionHash, &mx, &my));
  EXPECT_EQ(-1, mx);
  EXPECT_EQ(-1, my);
}

TEST_F(ThreatTableTest, SubTablesAndChildKeys) {
  ThreatStore(42, 300, 1, BLACK, 0, 0);
  int mx, my;
  EXPECT_EQ(42, ThreatProbe(1, 300, BLACK, Board.positionHash, &mx, &my));
  EXPECT_EQ(NO_ENTRY, ThreatProbe(0, 300, BLACK, Board.positionHash, &mx, &my));
  EXPECT_EQ(NO_ENTRY, ThreatProbe(1, 300, WHITE, Board.positionHash, &mx, &my));
  // A child is probed by key before it is made.
  BoardSize = 15;
  Rule = RULE_FREESTYLE;
  halfWindow = 4;
  buildStaticTables();
  resetBoard();
  makeMove(7, 7, BLACK);
  const uint64_t child = Board.positionHash ^ zobristKeys[7][8][WHITE - 1];
  makeMove(7, 8, WHITE);
  ThreatStore(-WIN_SCORE - 100, 300, 0, BLACK, 6, 6);
  unmakeMove(7, 8, WHITE);
  EXPECT_EQ(-WIN_SCORE - 50, ThreatProbe(0, 250, BLACK, child, &mx, &my));
}

}  // namespace
