// The threat search's own hash table: four sub-tables (attacker/defender by
// side to move), two slots per bucket, win values stored relative to the node.
#pragma once
#include <cstdint>

struct ThreatEntry {
  uint32_t keyLow;
  uint32_t keyHigh;
  int32_t value;
  int16_t plyBudget;
  int16_t age;
  int8_t moveX;
  int8_t moveY;
  int8_t pad[6];
};
static_assert(sizeof(ThreatEntry) == 24, "a threat entry is 24 bytes");

struct ThreatBucket {
  ThreatEntry slot[2];
};
static_assert(sizeof(ThreatBucket) == 48, "a threat bucket is 48 bytes");

// Bucket count wanted (set from hash_size together with TransBucketCount).
inline int64_t ThreatBucketCount = 524288;
// Sub-tables [2 * attack + side - 1], allocated by ResizeTables.
inline ThreatBucket* ThreatTable[4] = {nullptr, nullptr, nullptr, nullptr};
inline uint64_t ThreatIndexMask = 0;  // bucket index mask of the allocated tables

// Value adjusted to the asking node, or NO_ENTRY; the move is written to
// *mx, *my when a slot matches (-1 when the entry has none).
int ThreatProbe(int attack, int h, int side, uint64_t key, int* mx, int* my);
// Stores a result for the current position (key = Board.positionHash).
void ThreatStore(int value, int h, int attack, int side, int mx, int my);
