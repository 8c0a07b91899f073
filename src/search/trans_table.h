// The main search's transposition table (two sub-tables by side to move,
// four 32-byte entries per bucket) and the allocation of both search tables.
// Entries are atomic words so that several search threads can probe and store
// at once without a lock.
#pragma once
#include <atomic>
#include <cstdint>

#include "threat/threat_table.h"
#include "types.h"

enum : int32_t { BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3 };

// An entry's content as probes and stores see it.
struct TransEntry {
  uint64_t key;
  int32_t bound;  // BOUND_NONE: empty
  int32_t upper;
  int32_t lower;
  int16_t depth;
  int16_t age;
  int8_t moves[3][2];  // best first; x = -1 for an empty slot
};

// An entry as stored: four 64-bit words, each read and written whole with
// relaxed order. Word 0 holds the key XOR-ed with the three data words, so an
// entry torn by two writers reads back under a key that matches nothing. Word
// 2 carries the clearing generation the entry was written in (TableEpoch).
struct TransSlot {
  std::atomic<uint64_t> word[4];
};

struct TransBucket {
  TransSlot entry[4];
};
static_assert(sizeof(TransBucket) == 128, "a transposition bucket is 128 bytes");

// Bucket count last asked for (0: never sized).
inline int64_t TransBucketCount = 0;
inline TransBucket* TransTable[2] = {nullptr, nullptr};
inline uint64_t TransIndexMask = 0;

// The four words of an entry as read.
struct TransWords {
  uint64_t w0, w1, w2, w3;
  uint64_t key() const { return w0 ^ w1 ^ w2 ^ w3; }
  bool current() const { return static_cast<uint16_t>(w2 >> 40) == TableEpoch; }
};

inline TransWords ReadTransWords(const TransSlot& s) {
  return {s.word[0].load(std::memory_order_relaxed), s.word[1].load(std::memory_order_relaxed),
          s.word[2].load(std::memory_order_relaxed), s.word[3].load(std::memory_order_relaxed)};
}

// Unpacks words of the current generation.
inline TransEntry UnpackTransEntry(const TransWords& w) {
  const uint64_t w1 = w.w1, w2 = w.w2, w3 = w.w3;
  TransEntry e;
  e.key = w.key();
  e.upper = static_cast<int32_t>(static_cast<uint32_t>(w1));
  e.lower = static_cast<int32_t>(static_cast<uint32_t>(w1 >> 32));
  e.depth = static_cast<int16_t>(static_cast<uint16_t>(w2));
  e.age = static_cast<int16_t>(static_cast<uint16_t>(w2 >> 16));
  e.bound = static_cast<int32_t>(static_cast<uint8_t>(w2 >> 32));
  for (int i = 0; i < 3; ++i) {
    e.moves[i][0] = static_cast<int8_t>(static_cast<uint8_t>(w3 >> (16 * i)));
    e.moves[i][1] = static_cast<int8_t>(static_cast<uint8_t>(w3 >> (16 * i + 8)));
  }
  return e;
}

// Reads an entry; an entry of an older generation reads as empty (all zero).
inline TransEntry LoadTransEntry(const TransSlot& s) {
  const TransWords w = ReadTransWords(s);
  return w.current() ? UnpackTransEntry(w) : TransEntry{};
}

// Writes an entry under the current generation.
inline void SaveTransEntry(TransSlot& s, const TransEntry& e) {
  const uint64_t w1 = uint64_t{static_cast<uint32_t>(e.upper)} | uint64_t{static_cast<uint32_t>(e.lower)} << 32;
  const uint64_t w2 = uint64_t{static_cast<uint16_t>(e.depth)} | uint64_t{static_cast<uint16_t>(e.age)} << 16 |
                      uint64_t{static_cast<uint8_t>(e.bound)} << 32 | uint64_t{TableEpoch} << 40;
  uint64_t w3 = 0;
  for (int i = 0; i < 3; ++i)
    w3 |= (uint64_t{static_cast<uint8_t>(e.moves[i][0])} | uint64_t{static_cast<uint8_t>(e.moves[i][1])} << 8)
          << (16 * i);
  s.word[1].store(w1, std::memory_order_relaxed);
  s.word[2].store(w2, std::memory_order_relaxed);
  s.word[3].store(w3, std::memory_order_relaxed);
  s.word[0].store(e.key ^ w1 ^ w2 ^ w3, std::memory_order_relaxed);
}

// The bucket of `key` in `side`'s sub-table, or nullptr before the tables exist.
inline TransBucket* TransBucketOf(uint64_t key, int side) {
  TransBucket* table = TransTable[side - 1];
  return table == nullptr ? nullptr : &table[static_cast<uint32_t>(key) & TransIndexMask];
}

// Returns a usable value or NO_ENTRY; copies up to `wanted` moves into mx/my
// when the entry is usable for ordering.
int TransProbe(int d, int alpha, int beta, int side, int mx[3], int my[3], int wanted);
// Asks the processor for the bucket of `key` in `side`'s sub-table, so that a
// probe soon after finds it in cache. Changes no result.
inline void PrefetchTrans(uint64_t key, int side) {
  const TransBucket* bucket = TransBucketOf(key, side);
  if (bucket == nullptr) return;
  const char* b = reinterpret_cast<const char*>(bucket);
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(b);
  __builtin_prefetch(b + 64);
#else
  (void)b;
#endif
}
void TransStore(int d, int value, int bound, int side, Point m1, Point m2, Point m3);

// Memory both tables take with the given bucket counts.
constexpr uint64_t TableBytes(uint64_t transCount, uint64_t threatCount) {
  return transCount * 2 * sizeof(TransBucket) + threatCount * 4 * sizeof(ThreatBucket);
}

// Buckets a table asked for `count` is indexed with: the largest power of two
// not above it (0 for none).
uint64_t IndexedBucketCount(int64_t count);

// Brings both tables to the bucket counts asked for (each indexed with the
// largest power of two not above it). A table asked for the count it was last
// asked for keeps its memory and contents; new memory comes zeroed (empty).
// Asks for more than half of physical memory are capped; when memory is
// refused the counts are halved until they can be had (at worst a table runs
// without memory), and one MESSAGE line gives the sizes held. Returns false
// when it had to cap or fall back. No search may run meanwhile.
bool ResizeTables(int64_t transCount, int64_t threatCount);
// Empties both tables (no search may run meanwhile).
void ClearTables();
