// The threat search's table: probe and store with win values kept relative
// to the storing node and a two-slot replacement rule by ply budget and age.
#include "threat/threat_table.h"

#include "board/pattern_board.h"
#include "shell/game_record.h"
#include "types.h"

namespace {

inline ThreatBucket* bucketOf(int attack, int side, uint32_t keyLow) {
  ThreatBucket* table = ThreatTable[2 * attack + side - 1];
  if (table == nullptr) return nullptr;
  return &table[keyLow & ThreatIndexMask];
}

inline bool isEmpty(const ThreatEntry& e) { return e.keyLow == 0 && e.keyHigh == 0; }

}  // namespace

int ThreatProbe(int attack, int h, int side, uint64_t key, int* mx, int* my) {
  const uint32_t low = static_cast<uint32_t>(key), high = static_cast<uint32_t>(key >> 32);
  // A zero key is the mark of an empty slot, never a stored position.
  if (key == 0) return NO_ENTRY;
  ThreatBucket* bucket = bucketOf(attack, side, low);
  if (bucket == nullptr) return NO_ENTRY;
  for (const ThreatEntry& e : bucket->slot) {
    if (e.keyLow != low || e.keyHigh != high) continue;
    *mx = e.moveX;
    *my = e.moveY;
    if (e.value >= MATE_BOUND) return e.value + h;
    if (e.value <= -MATE_BOUND) return e.value - h;
    return e.value;
  }
  return NO_ENTRY;
}

void ThreatStore(int value, int h, int attack, int side, int mx, int my) {
  const uint64_t key = Board.positionHash;
  ThreatBucket* bucket = bucketOf(attack, side, static_cast<uint32_t>(key));
  if (bucket == nullptr) return;
  const int age = GameRecord.count;
  ThreatEntry* target = &bucket->slot[0];
  const ThreatEntry& first = bucket->slot[0];
  int ageGap = first.age - age;
  if (ageGap < 0) ageGap = -ageGap;
  // Slot 0 keeps a result stored nearer the root during the current move.
  if (!isEmpty(first) && first.plyBudget > h && ageGap <= 1) target = &bucket->slot[1];

  target->keyLow = static_cast<uint32_t>(key);
  target->keyHigh = static_cast<uint32_t>(key >> 32);
  if (value >= MATE_BOUND)
    target->value = value - h;
  else if (value <= -MATE_BOUND)
    target->value = value + h;
  else
    target->value = value;
  target->plyBudget = static_cast<int16_t>(h);
  target->age = static_cast<int16_t>(age);
  target->moveX = static_cast<int8_t>(mx);
  target->moveY = static_cast<int8_t>(my);
}
