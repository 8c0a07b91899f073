// Table sizing: the bucket count chosen within max_memory, the memory
// counted besides the tables, and when the set-up before a search resizes,
// empties or keeps the tables (with its one MESSAGE line).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/pattern_board.h"
#include "driver/table_setup.h"
#include "search/trans_table.h"
#include "threat/threat_table.h"

namespace {

TEST(TableSizing, LargestPowerOfTwoThatFits) {
  const uint64_t engine = EngineMemoryBytes(1);
  struct Case {
    int64_t hashSize, maxMemory;
    uint64_t buckets;
  };
  const Case cases[] = {
      {524288, 0, 524288},             // no limit: as asked
      {524288, 367001600, 524288},     // the usual limit holds the default tables
      {524288, 100000000, 131072},
      {524288, 40000000, 32768},
      {1000, 0, 512},                  // not a power of two: the one below
      {1000, 367001600, 512},
      {2147483647, 0, 1u << 30},       // capped later, by what memory can be had
      {2147483647, 367001600, 524288},
      {524288, 1000, 1},               // nothing fits: one bucket
      {1, 40000000, 1},
  };
  for (const Case& c : cases) {
    const uint64_t n = ChooseBucketCount(c.hashSize, c.maxMemory, engine);
    EXPECT_EQ(c.buckets, n) << c.hashSize << " " << c.maxMemory;
    if (c.maxMemory > 0 && n > 1) {
      EXPECT_LE(engine + TableBytes(n, n), static_cast<uint64_t>(c.maxMemory));
      if (n < IndexedBucketCount(c.hashSize)) {
        EXPECT_GT(engine + TableBytes(2 * n, 2 * n), static_cast<uint64_t>(c.maxMemory));
      }
    }
  }
}

TEST(TableSizing, EngineMemoryCountsEachSearchThread) {
  const uint64_t one = EngineMemoryBytes(1);
  EXPECT_GT(PerSearchThreadBytes(), uint64_t{1} << 20);  // stack and per-ply buffers
  EXPECT_EQ(one + 3 * PerSearchThreadBytes(), EngineMemoryBytes(4));
  // Everything but the tables stays well below what a manager leaves them.
  EXPECT_LT(one, uint64_t{64} << 20);
}

// Stores one entry in each table at the current position.
void StoreMarks() {
  TransStore(3, 77, BOUND_EXACT, BLACK, NO_POINT, NO_POINT, NO_POINT);
  ThreatStore(5, 300, 0, BLACK, 1, 2);
}

bool MarksThere() {
  int mx[3], my[3], tx, ty;
  return TransProbe(3, 0, 0, BLACK, mx, my, 3) == 77 && ThreatProbe(0, 300, BLACK, Board.positionHash, &tx, &ty) == 5;
}

std::string SizeTables(int32_t hashSize, int32_t maxMemory) {
  ::testing::internal::CaptureStdout();
  SetUpTables(hashSize, maxMemory, 1);
  TablesIdle();
  return ::testing::internal::GetCapturedStdout();
}

TEST(TableSetUp, SizesOnceEmptiesAfterAResetKeepsOtherwise) {
  Board.positionHash = 0x1234567887654321ull;
  TableAge = 4;
  // A limit that caps the tables says so in one line.
  std::string out = SizeTables(524288, 40000000);
  EXPECT_EQ(0, out.rfind("MESSAGE max_memory 40000000: 32768 buckets per table", 0)) << out;
  EXPECT_EQ(1, std::count(out.begin(), out.end(), '\n')) << out;
  EXPECT_EQ(32767u, TransIndexMask);
  EXPECT_EQ(32767u, ThreatIndexMask);
  StoreMarks();
  ASSERT_TRUE(MarksThere());
  // The same settings again: nothing said, memory and contents kept.
  TransBucket* before = TransTable[0];
  EXPECT_EQ("", SizeTables(524288, 40000000));
  EXPECT_EQ(before, TransTable[0]);
  EXPECT_TRUE(MarksThere());
  // A board reset since: emptied in place.
  ++BoardResetCount;
  EXPECT_EQ("", SizeTables(524288, 40000000));
  EXPECT_EQ(before, TransTable[0]);
  EXPECT_FALSE(MarksThere());
  // A limit that leaves the asked size alone says nothing; a new size is empty.
  StoreMarks();
  EXPECT_EQ("", SizeTables(4096, 367001600));
  EXPECT_EQ(4095u, TransIndexMask);
  EXPECT_FALSE(MarksThere());
  // A new limit with the same resulting size still empties the tables.
  StoreMarks();
  EXPECT_EQ("", SizeTables(4096, 0));
  EXPECT_FALSE(MarksThere());
}

}  // namespace
