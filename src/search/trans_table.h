// The main search's transposition table (two sub-tables by side to move,
// four 32-byte entries per bucket) and the allocation of both search tables.
#pragma once
#include <cstdint>

#include "types.h"

enum : int32_t { BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3 };

struct TransEntry {
  uint32_t keyLow;
  uint32_t keyHigh;
  int32_t bound;
  int32_t upper;
  int32_t lower;
  int16_t depth;
  int16_t age;
  int8_t moves[3][2];  // best first; x = -1 for an empty slot
  int8_t pad[2];
};
static_assert(sizeof(TransEntry) == 32, "a transposition entry is 32 bytes");

struct TransBucket {
  TransEntry entry[4];
};
static_assert(sizeof(TransBucket) == 128, "a transposition bucket is 128 bytes");

inline int64_t TransBucketCount = 524288;
inline TransBucket* TransTable[2] = {nullptr, nullptr};
inline uint64_t TransIndexMask = 0;

// Returns a usable value or NO_ENTRY; copies up to `wanted` moves into mx/my
// when the entry is usable for ordering.
int TransProbe(int d, int alpha, int beta, int side, int mx[3], int my[3], int wanted);
void TransStore(int d, int value, int bound, int side, Point m1, Point m2, Point m3);

// Brings both tables' allocation in line with the bucket counts. On memory
// shortage keeps the engine running with the largest size it can get and
// writes one MESSAGE line. Returns false when it had to fall back.
bool ResizeTables();
// Empties both tables.
void ClearTables();
