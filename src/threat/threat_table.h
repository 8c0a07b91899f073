// The threat search's own hash table: four sub-tables (attacker/defender by
// side to move), two slots per bucket, win values stored relative to the node.
// Slots are atomic words so that several search threads can probe and store
// at once without a lock.
#pragma once
#include <atomic>
#include <cstdint>

// A slot's content as probes and stores see it.
struct ThreatEntry {
  uint64_t key;  // 0: empty
  int32_t value;
  int16_t plyBudget;
  int16_t age;
  int8_t moveX;
  int8_t moveY;
};

// A slot as stored: three 64-bit words, each read and written whole with
// relaxed order. Word 0 holds the key XOR-ed with the two data words, so a
// slot torn by two writers reads back under a key that matches nothing. Word 2
// carries the clearing generation the slot was written in (see TableEpoch).
struct ThreatSlot {
  std::atomic<uint64_t> word[3];
};

struct ThreatBucket {
  ThreatSlot slot[2];
};
static_assert(sizeof(ThreatBucket) == 48, "a threat bucket is 48 bytes");

// Bucket count last asked for (set with TransBucketCount by ResizeTables).
inline int64_t ThreatBucketCount = 0;
// Sub-tables [2 * attack + side - 1], allocated by ResizeTables.
inline ThreatBucket* ThreatTable[4] = {nullptr, nullptr, nullptr, nullptr};
inline uint64_t ThreatIndexMask = 0;  // bucket index mask of the allocated tables

// Game length stamped on the entries of both tables: the think driver sets it
// to the number of moves of the game before a search.
inline int32_t TableAge = 0;
// Clearing generation of both tables. An entry written under another
// generation reads as empty, so emptying the tables is one increment
// (ClearTables). Zeroed memory holds generation 0, which is never current.
inline uint16_t TableEpoch = 1;

// The three words of a slot as read.
struct ThreatWords {
  uint64_t w0, w1, w2;
  uint64_t key() const { return w0 ^ w1 ^ w2; }
  bool current() const { return static_cast<uint16_t>(w2 >> 16) == TableEpoch; }
};

inline ThreatWords ReadThreatWords(const ThreatSlot& s) {
  return {s.word[0].load(std::memory_order_relaxed), s.word[1].load(std::memory_order_relaxed),
          s.word[2].load(std::memory_order_relaxed)};
}

// Unpacks words of the current generation.
inline ThreatEntry UnpackThreatEntry(const ThreatWords& w) {
  const uint64_t w1 = w.w1, w2 = w.w2;
  ThreatEntry e;
  e.key = w.key();
  e.value = static_cast<int32_t>(static_cast<uint32_t>(w1));
  e.plyBudget = static_cast<int16_t>(static_cast<uint16_t>(w1 >> 32));
  e.age = static_cast<int16_t>(static_cast<uint16_t>(w1 >> 48));
  e.moveX = static_cast<int8_t>(static_cast<uint8_t>(w2));
  e.moveY = static_cast<int8_t>(static_cast<uint8_t>(w2 >> 8));
  return e;
}

// Reads a slot; a slot of an older generation reads as empty (all zero).
inline ThreatEntry LoadThreatEntry(const ThreatSlot& s) {
  const ThreatWords w = ReadThreatWords(s);
  return w.current() ? UnpackThreatEntry(w) : ThreatEntry{};
}

// Writes a slot under the current generation.
inline void SaveThreatEntry(ThreatSlot& s, const ThreatEntry& e) {
  const uint64_t w1 = uint64_t{static_cast<uint32_t>(e.value)} | uint64_t{static_cast<uint16_t>(e.plyBudget)} << 32 |
                      uint64_t{static_cast<uint16_t>(e.age)} << 48;
  const uint64_t w2 = uint64_t{static_cast<uint8_t>(e.moveX)} | uint64_t{static_cast<uint8_t>(e.moveY)} << 8 |
                      uint64_t{TableEpoch} << 16;
  s.word[1].store(w1, std::memory_order_relaxed);
  s.word[2].store(w2, std::memory_order_relaxed);
  s.word[0].store(e.key ^ w1 ^ w2, std::memory_order_relaxed);
}

// Value adjusted to the asking node, or NO_ENTRY; the move is written to
// *mx, *my when a slot matches (-1 when the entry has none).
int ThreatProbe(int attack, int h, int side, uint64_t key, int* mx, int* my);
// Stores a result for the current position (key = Board.positionHash).
void ThreatStore(int value, int h, int attack, int side, int mx, int my);
