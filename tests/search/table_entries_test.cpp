// Table entries as atomic words: every field survives the packing, an entry
// mixed from two writes reads under a key that matches neither, an entry of
// an earlier clearing reads as empty, and concurrent stores and loads of one
// slot never give a matching key with another key's data (run under
// ThreadSanitizer for the races).
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "search/table_memory.h"
#include "search/trans_table.h"
#include "threat/threat_table.h"

namespace {

TransEntry TransOf(uint64_t key) {
  TransEntry e{};
  e.key = key;
  e.bound = static_cast<int32_t>(key & 3);
  e.upper = static_cast<int32_t>(key >> 7);
  e.lower = -static_cast<int32_t>(key >> 9 & 0xffffff);
  e.depth = static_cast<int16_t>(key >> 20);
  e.age = static_cast<int16_t>(key >> 36);
  for (int i = 0; i < 3; ++i) {
    e.moves[i][0] = static_cast<int8_t>(key >> (40 + 4 * i) & 15) - 1;
    e.moves[i][1] = static_cast<int8_t>(key >> (44 + 4 * i) & 15);
  }
  return e;
}

ThreatEntry ThreatOf(uint64_t key) {
  ThreatEntry e{};
  e.key = key;
  e.value = -static_cast<int32_t>(key >> 5);
  e.plyBudget = static_cast<int16_t>(key >> 13);
  e.age = static_cast<int16_t>(key >> 29);
  e.moveX = static_cast<int8_t>(key >> 45 & 31) - 1;
  e.moveY = static_cast<int8_t>(key >> 50 & 31) - 1;
  return e;
}

bool Same(const TransEntry& a, const TransEntry& b) {
  return a.key == b.key && a.bound == b.bound && a.upper == b.upper && a.lower == b.lower && a.depth == b.depth &&
         a.age == b.age && std::memcmp(a.moves, b.moves, sizeof a.moves) == 0;
}

bool Same(const ThreatEntry& a, const ThreatEntry& b) {
  return a.key == b.key && a.value == b.value && a.plyBudget == b.plyBudget && a.age == b.age &&
         a.moveX == b.moveX && a.moveY == b.moveY;
}

const uint64_t KEYS[] = {0x9e3779b97f4a7c15ull, 0xbf58476d1ce4e5b9ull, 0x94d049bb133111ebull, 0x2545f4914f6cdd1dull};

TEST(TableEntries, RoundTripTornAndStale) {
  TransSlot ts{};
  ThreatSlot hs{};
  EXPECT_TRUE(Same(TransEntry{}, LoadTransEntry(ts))) << "zeroed memory is empty";
  EXPECT_TRUE(Same(ThreatEntry{}, LoadThreatEntry(hs)));
  for (uint64_t key : KEYS) {
    SaveTransEntry(ts, TransOf(key));
    EXPECT_TRUE(Same(TransOf(key), LoadTransEntry(ts)));
    SaveThreatEntry(hs, ThreatOf(key));
    EXPECT_TRUE(Same(ThreatOf(key), LoadThreatEntry(hs)));
  }
  // One data word from another write: the key matches neither write.
  for (int w = 1; w < 4; ++w) {
    TransSlot other{};
    SaveTransEntry(ts, TransOf(KEYS[0]));
    SaveTransEntry(other, TransOf(KEYS[1]));
    ts.word[w].store(other.word[w].load());
    const uint64_t k = LoadTransEntry(ts).key;
    EXPECT_NE(KEYS[0], k) << w;
    EXPECT_NE(KEYS[1], k) << w;
  }
  for (int w = 1; w < 3; ++w) {
    ThreatSlot other{};
    SaveThreatEntry(hs, ThreatOf(KEYS[2]));
    SaveThreatEntry(other, ThreatOf(KEYS[3]));
    hs.word[w].store(other.word[w].load());
    const uint64_t k = LoadThreatEntry(hs).key;
    EXPECT_NE(KEYS[2], k) << w;
    EXPECT_NE(KEYS[3], k) << w;
  }
  // An entry of an earlier clearing reads as empty.
  SaveTransEntry(ts, TransOf(KEYS[0]));
  SaveThreatEntry(hs, ThreatOf(KEYS[0]));
  ++TableEpoch;
  EXPECT_EQ(BOUND_NONE, LoadTransEntry(ts).bound);
  EXPECT_EQ(0u, LoadThreatEntry(hs).key);
  --TableEpoch;
  EXPECT_TRUE(Same(TransOf(KEYS[0]), LoadTransEntry(ts)));
}

// Writers store whole entries of their own keys into one slot, readers check
// that a key they recognise always comes with its own data.
TEST(TableEntries, ConcurrentStoresNeverMixUnderAKnownKey) {
  TransSlot ts{};
  ThreatSlot hs{};
  std::atomic<bool> stop{false};
  std::atomic<long> mixed{0}, hits{0};
  std::atomic<int> writing{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; !stop.load(std::memory_order_relaxed); ++i) {
        const uint64_t key = KEYS[2 * t + (i & 1)];
        SaveTransEntry(ts, TransOf(key));
        SaveThreatEntry(hs, ThreatOf(key));
        if (i == 0) writing.fetch_add(1);  // the slots now hold a known key
      }
    });
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&] {
      while (writing.load() < 2) std::this_thread::yield();
      for (int i = 0; i < 200000; ++i) {
        const TransEntry e = LoadTransEntry(ts);
        const ThreatEntry h = LoadThreatEntry(hs);
        for (uint64_t key : KEYS) {
          if (e.key == key) {
            hits.fetch_add(1, std::memory_order_relaxed);
            if (!Same(e, TransOf(key))) mixed.fetch_add(1, std::memory_order_relaxed);
          }
          if (h.key == key && !Same(h, ThreatOf(key))) mixed.fetch_add(1, std::memory_order_relaxed);
        }
      }
    });
  threads[2].join();
  threads[3].join();
  stop.store(true);
  threads[0].join();
  threads[1].join();
  EXPECT_EQ(0, mixed.load());
  EXPECT_GT(hits.load(), 0);
}

// Table memory comes zeroed, keeps what is written through the move onto
// 2 MB pages, and can be given back while the helper still has work.
TEST(TableMemory, ZeroedAndKeptThroughPromotion) {
  const size_t bytes = size_t{6} << 20;
  PauseTablePromotion();
  auto* a = static_cast<unsigned char*>(AllocateTableMemory(bytes));
  auto* b = static_cast<unsigned char*>(AllocateTableMemory(bytes));
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  for (size_t i = 0; i < bytes; i += 4096) ASSERT_EQ(0, a[i]);
  for (size_t i = 0; i < bytes; i += 12289) a[i] = static_cast<unsigned char>(i % 251 + 1);
  ResumeTablePromotion();
  ReleaseTableMemory(b, bytes);
  PromoteTablesNow();
  for (size_t i = 0; i < bytes; i += 12289) ASSERT_EQ(i % 251 + 1, a[i]);
  ReleaseTableMemory(a, bytes);
}

}  // namespace
