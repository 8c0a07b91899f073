// Transposition table: probe rules by depth and bounds, win values relative
// to the table depth, replacement, move slots; allocation and clearing of
// both search tables, including sizes that are not powers of two or that
// cannot be had.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "board/pattern_board.h"
#include "search/trans_table.h"
#include "threat/threat_table.h"

namespace {

constexpr Point P{3, 4}, Q{5, 6}, R{7, 8}, S{9, 10}, T{11, 12};

class TransTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ResizeTables(256, 256));
    ClearTables();
    TableAge = 20;
    Board.positionHash = 0xfeedface00001234ull;
  }
  // An entry found in the table, read afresh at every access.
  class Found {
   public:
    explicit Found(TransSlot* slot) : slot_(slot) {}
    const TransEntry* operator->() {
      copy_ = LoadTransEntry(*slot_);
      return &copy_;
    }
    friend bool operator==(std::nullptr_t, const Found& f) { return f.slot_ == nullptr; }
    friend bool operator!=(std::nullptr_t, const Found& f) { return f.slot_ != nullptr; }

   private:
    TransSlot* slot_;
    TransEntry copy_{};
  };
  static Found Find(int side) {
    TransBucket& b = TransTable[side - 1][static_cast<uint32_t>(Board.positionHash) & TransIndexMask];
    for (TransSlot& s : b.entry) {
      const TransEntry e = LoadTransEntry(s);
      if (e.bound != BOUND_NONE && e.key == Board.positionHash) return Found(&s);
    }
    return Found(nullptr);
  }
  static void ExpectMoves(Found e, Point a, Point b, Point c) {
    ASSERT_NE(nullptr, e);
    const Point want[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(want[i].x, e->moves[i][0]) << "slot " << i + 1;
      EXPECT_EQ(want[i].y, e->moves[i][1]) << "slot " << i + 1;
    }
  }
};

TEST_F(TransTableTest, MissLeavesArrays) {
  int mx[3] = {1, 2, 3}, my[3] = {4, 5, 6};
  EXPECT_EQ(NO_ENTRY, TransProbe(1, -100, 100, BLACK, mx, my, 3));
  EXPECT_EQ(1, mx[0]);
  EXPECT_EQ(6, my[2]);
}

TEST_F(TransTableTest, ExactEntryByDepth) {
  TransStore(5, 123, BOUND_EXACT, BLACK, P, Q, NO_POINT);
  struct Case {
    int d, alpha, beta, result;
    bool moves;
  };
  const Case cases[] = {
      {5, -1000, 1000, 123, true}, {5, 500, 600, 123, true}, {1, -50, -40, 123, true}, {6, -1000, 1000, NO_ENTRY, false}};
  for (const Case& c : cases) {
    int mx[3] = {9, 9, 9}, my[3] = {9, 9, 9};
    EXPECT_EQ(c.result, TransProbe(c.d, c.alpha, c.beta, BLACK, mx, my, 3)) << c.d;
    EXPECT_EQ(c.moves ? P.x : 9, mx[0]);
    EXPECT_EQ(c.moves ? Q.y : 9, my[1]);
    EXPECT_EQ(c.moves ? -1 : 9, mx[2]);
  }
  // The other side's sub-table does not hold it.
  int mx[3], my[3];
  EXPECT_EQ(NO_ENTRY, TransProbe(1, -1000, 1000, WHITE, mx, my, 3));
  // Only the wanted slots are copied.
  int ox[3] = {9, 9, 9}, oy[3] = {9, 9, 9};
  EXPECT_EQ(123, TransProbe(2, 0, 0, BLACK, ox, oy, 1));
  EXPECT_EQ(P.x, ox[0]);
  EXPECT_EQ(9, ox[1]);
}

TEST_F(TransTableTest, WinValuesRelativeToDepth) {
  struct Case {
    int storeDepth, value, stored, probeDepth, read;
  };
  const Case cases[] = {
      {3, WIN_SCORE + 3, WIN_SCORE, 5, WIN_SCORE + 5},
      {3, -(WIN_SCORE + 3), -WIN_SCORE, 5, -(WIN_SCORE + 5)},
      {8, MATE_BOUND + 8, MATE_BOUND, 2, MATE_BOUND + 2},
      {-2, WIN_SCORE, WIN_SCORE + 2, 4, WIN_SCORE + 6},
      {3, MATE_BOUND - 1, MATE_BOUND - 1, 2, MATE_BOUND - 1},
  };
  for (const Case& c : cases) {
    ClearTables();
    TransStore(c.storeDepth, c.value, BOUND_EXACT, WHITE, NO_POINT, NO_POINT, NO_POINT);
    Found e = Find(WHITE);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(c.stored, e->upper);
    EXPECT_EQ(c.stored, e->lower);
    int mx[3], my[3];
    // Win values are used whatever the depth; ordinary ones only when deep enough.
    int expected = (c.stored >= MATE_BOUND || c.stored <= -MATE_BOUND || c.storeDepth >= c.probeDepth) ? c.read : NO_ENTRY;
    EXPECT_EQ(expected, TransProbe(c.probeDepth, -1, 1, WHITE, mx, my, 3)) << c.value;
  }
}

TEST_F(TransTableTest, SeparateBoundsAtEqualDepth) {
  TransStore(4, 100, BOUND_UPPER, BLACK, NO_POINT, NO_POINT, NO_POINT);
  TransStore(4, -50, BOUND_LOWER, BLACK, NO_POINT, NO_POINT, NO_POINT);
  Found e = Find(BLACK);
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(BOUND_EXACT, e->bound);
  EXPECT_EQ(100, e->upper);
  EXPECT_EQ(-50, e->lower);
  int mx[3], my[3];
  EXPECT_EQ(100, TransProbe(4, 100, 200, BLACK, mx, my, 3));    // upper <= alpha
  EXPECT_EQ(-50, TransProbe(4, -200, -50, BLACK, mx, my, 3));   // lower >= beta
  EXPECT_EQ(NO_ENTRY, TransProbe(4, 0, 10, BLACK, mx, my, 3));  // neither
  // Likewise a lower bound first, then an upper bound above it.
  ClearTables();
  TransStore(4, 10, BOUND_LOWER, WHITE, NO_POINT, NO_POINT, NO_POINT);
  TransStore(4, 60, BOUND_UPPER, WHITE, NO_POINT, NO_POINT, NO_POINT);
  Found w = Find(WHITE);
  ASSERT_NE(nullptr, w);
  EXPECT_EQ(60, w->upper);
  EXPECT_EQ(10, w->lower);
  EXPECT_EQ(NO_ENTRY, TransProbe(4, 0, 40, WHITE, mx, my, 3));
  TransStore(4, 100, BOUND_UPPER, BLACK, NO_POINT, NO_POINT, NO_POINT);
  TransStore(4, -50, BOUND_LOWER, BLACK, NO_POINT, NO_POINT, NO_POINT);
  e = Find(BLACK);
  // Tighter bounds replace looser ones; looser ones are ignored.
  TransStore(4, 80, BOUND_UPPER, BLACK, NO_POINT, NO_POINT, NO_POINT);
  TransStore(4, 90, BOUND_UPPER, BLACK, NO_POINT, NO_POINT, NO_POINT);
  TransStore(4, -40, BOUND_LOWER, BLACK, NO_POINT, NO_POINT, NO_POINT);
  EXPECT_EQ(80, e->upper);
  EXPECT_EQ(-40, e->lower);
  // An exact point stays as it is against bounds of the same depth.
  TransStore(4, 7, BOUND_EXACT, BLACK, NO_POINT, NO_POINT, NO_POINT);
  TransStore(4, 1, BOUND_UPPER, BLACK, NO_POINT, NO_POINT, NO_POINT);
  TransStore(4, 9, BOUND_LOWER, BLACK, NO_POINT, NO_POINT, NO_POINT);
  EXPECT_EQ(7, e->upper);
  EXPECT_EQ(7, e->lower);
  // A deeper store replaces everything.
  TransStore(6, 300, BOUND_LOWER, BLACK, NO_POINT, NO_POINT, NO_POINT);
  EXPECT_EQ(BOUND_LOWER, e->bound);
  EXPECT_EQ(6, e->depth);
  EXPECT_EQ(300, e->upper);
}

TEST_F(TransTableTest, ShallowerStoreOnlyRefreshesAge) {
  TransStore(6, 55, BOUND_EXACT, BLACK, P, Q, R);
  TableAge = 21;
  TransStore(2, -7, BOUND_LOWER, BLACK, S, T, NO_POINT);
  Found e = Find(BLACK);
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(21, e->age);
  EXPECT_EQ(6, e->depth);
  EXPECT_EQ(55, e->upper);
  ExpectMoves(e, P, Q, R);
}

TEST_F(TransTableTest, MoveSlotInsertion) {
  struct Case {
    Point held[3];
    Point stored[3];
    Point result[3];
  };
  const Case cases[] = {
      {{P, S, T}, {P, Q, R}, {P, Q, R}},
      {{Q, P, R}, {P, NO_POINT, NO_POINT}, {P, Q, NO_POINT}},
      {{P, Q, R}, {P, NO_POINT, NO_POINT}, {P, NO_POINT, Q}},
      {{P, Q, R}, {NO_POINT, NO_POINT, NO_POINT}, {P, Q, R}},
      {{P, Q, NO_POINT}, {R, NO_POINT, NO_POINT}, {R, P, Q}},
  };
  for (const Case& c : cases) {
    ClearTables();
    TransStore(3, 0, BOUND_EXACT, WHITE, c.held[0], c.held[1], c.held[2]);
    TransStore(3, 0, BOUND_EXACT, WHITE, c.stored[0], c.stored[1], c.stored[2]);
    ExpectMoves(Find(WHITE), c.result[0], c.result[1], c.result[2]);
  }
}

void SetAge(TransSlot& slot, int age) {
  TransEntry e = LoadTransEntry(slot);
  e.age = static_cast<int16_t>(age);
  SaveTransEntry(slot, e);
}

TEST_F(TransTableTest, ReplacementInAFullBucket) {
  const uint64_t base = Board.positionHash;
  auto keyOf = [&](int i) { return base ^ (uint64_t(i + 1) << 40); };  // same bucket
  const int depths[4] = {5, 3, 7, 3};
  for (int i = 0; i < 4; ++i) {
    Board.positionHash = keyOf(i);
    TransStore(depths[i], i, BOUND_LOWER, BLACK, NO_POINT, NO_POINT, NO_POINT);
  }
  TransBucket& bucket = TransTable[0][static_cast<uint32_t>(base) & TransIndexMask];
  // All of the current age, none exact: the first of smallest depth goes.
  Board.positionHash = keyOf(9);
  TransStore(4, 99, BOUND_LOWER, BLACK, NO_POINT, NO_POINT, NO_POINT);
  EXPECT_EQ(99, LoadTransEntry(bucket.entry[1]).lower);
  EXPECT_EQ(3, LoadTransEntry(bucket.entry[3]).depth);
  // An entry two game moves old goes as soon as the visit reaches it.
  SetAge(bucket.entry[2], 18);
  SetAge(bucket.entry[3], 18);
  Board.positionHash = keyOf(10);
  TransStore(9, 77, BOUND_LOWER, BLACK, NO_POINT, NO_POINT, NO_POINT);
  EXPECT_EQ(77, LoadTransEntry(bucket.entry[2]).lower);
  EXPECT_EQ(18, LoadTransEntry(bucket.entry[3]).age);
  // An exact entry of the current age is kept over others.
  ClearTables();
  for (int i = 0; i < 4; ++i) {
    Board.positionHash = keyOf(i);
    TransStore(1, i, i == 0 ? BOUND_EXACT : BOUND_UPPER, BLACK, NO_POINT, NO_POINT, NO_POINT);
  }
  SetAge(bucket.entry[2], 19);  // one move old: stays eligible, preferred
  Board.positionHash = keyOf(11);
  TransStore(1, 66, BOUND_EXACT, BLACK, NO_POINT, NO_POINT, NO_POINT);
  EXPECT_EQ(66, LoadTransEntry(bucket.entry[2]).upper);
  EXPECT_EQ(BOUND_EXACT, LoadTransEntry(bucket.entry[0]).bound);
  EXPECT_EQ(0, LoadTransEntry(bucket.entry[0]).upper);
}

TEST_F(TransTableTest, ResizeAndClear) {
  TransStore(3, 5, BOUND_EXACT, BLACK, P, NO_POINT, NO_POINT);
  Board.positionHash ^= 1;
  ThreatStore(8, 300, 0, WHITE, 1, 2);
  TransBucket* before = TransTable[0];
  // Unchanged counts keep memory and contents.
  EXPECT_TRUE(ResizeTables(256, 256));
  EXPECT_EQ(before, TransTable[0]);
  int mx[3], my[3], tx, ty;
  EXPECT_EQ(8, ThreatProbe(0, 300, WHITE, Board.positionHash, &tx, &ty));
  Board.positionHash ^= 1;
  EXPECT_EQ(5, TransProbe(3, 0, 0, BLACK, mx, my, 3));
  // A count that is not a power of two indexes with the power below it and
  // is remembered as asked, so asking again changes nothing.
  EXPECT_TRUE(ResizeTables(1000, 1000));
  ClearTables();
  EXPECT_EQ(511u, TransIndexMask);
  EXPECT_EQ(511u, ThreatIndexMask);
  EXPECT_EQ(NO_ENTRY, TransProbe(3, 0, 0, BLACK, mx, my, 3));
  TransStore(3, 6, BOUND_EXACT, BLACK, P, NO_POINT, NO_POINT);
  before = TransTable[0];
  EXPECT_TRUE(ResizeTables(1000, 1000));
  EXPECT_EQ(before, TransTable[0]);
  EXPECT_EQ(6, TransProbe(3, 0, 0, BLACK, mx, my, 3));
  // A count of one bucket works.
  EXPECT_TRUE(ResizeTables(1, 1));
  ClearTables();
  EXPECT_EQ(0u, TransIndexMask);
  TransStore(3, 6, BOUND_EXACT, BLACK, P, NO_POINT, NO_POINT);
  EXPECT_EQ(6, TransProbe(3, 0, 0, BLACK, mx, my, 3));
  ThreatStore(8, 300, 0, WHITE, 1, 2);
  EXPECT_EQ(8, ThreatProbe(0, 300, WHITE, Board.positionHash, &tx, &ty));
}

uint64_t PhysicalMemory() { return uint64_t(sysconf(_SC_PHYS_PAGES)) * uint64_t(sysconf(_SC_PAGESIZE)); }

// The largest hash_size asks for far more than the machine has: the tables
// are capped to half of physical memory and one message says so.
TEST(TableSizes, HugeRequestIsCapped) {
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(ResizeTables(2147483647, 2147483647));
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(0, out.compare(0, 8, "MESSAGE ")) << out;
  EXPECT_EQ(1, std::count(out.begin(), out.end(), '\n')) << out;
  const uint64_t trans = TransIndexMask + 1, threat = ThreatIndexMask + 1;
  EXPECT_EQ(0u, trans & (trans - 1));
  EXPECT_LE(trans * 2 * sizeof(TransBucket) + threat * 4 * sizeof(ThreatBucket), PhysicalMemory() / 2);
  EXPECT_GE(trans * 2 * sizeof(TransBucket) + threat * 4 * sizeof(ThreatBucket), PhysicalMemory() / 8);
  // Asking again for the same size does nothing and says nothing.
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(ResizeTables(2147483647, 2147483647));
  EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
  EXPECT_TRUE(ResizeTables(1024, 1024));
  EXPECT_EQ(1023u, TransIndexMask);
}

#if !defined(__SANITIZE_ADDRESS__)
// When memory is refused the sizes are halved until they can be had. Runs
// in a child process with a limit of about 64 MiB more address space.
void AllocateUnderLimit() {
  long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  rlimit limit;
  limit.rlim_cur = limit.rlim_max = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
  setrlimit(RLIMIT_AS, &limit);
  bool full = ResizeTables(1 << 22, 1 << 22);  // 1 GiB + 768 MiB
  ClearTables();
  Board.positionHash = 99;
  TableAge = 0;
  TransStore(1, 5, BOUND_EXACT, BLACK, NO_POINT, NO_POINT, NO_POINT);
  int mx[3], my[3];
  bool works = TransProbe(1, 0, 0, BLACK, mx, my, 3) == 5;
  bool small = (TransIndexMask + 1) * 256 + (ThreatIndexMask + 1) * 192 <= (uint64_t(64) << 20);
  std::fprintf(stderr, "full=%d works=%d small=%d\n", full, works, small);
  std::exit(!full && works && small ? 0 : 1);
}

TEST(TableSizesDeathTest, RefusedAllocationFallsBack) {
  EXPECT_EXIT(AllocateUnderLimit(), ::testing::ExitedWithCode(0), "full=0 works=1 small=1");
}
#endif

}  // namespace
