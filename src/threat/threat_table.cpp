// The threat search's table: probe and store with win values kept relative
// to the storing node and a two-slot replacement rule by ply budget and age.
#include "threat/threat_table.h"

#include "board/pattern_board.h"
#include "types.h"

namespace {

inline ThreatBucket* bucketOf(int attack, int side, uint32_t keyLow) {
  ThreatBucket* table = ThreatTable[2 * attack + side - 1];
  if (table == nullptr) return nullptr;
  return &table[keyLow & ThreatIndexMask];
}

}  // namespace

int ThreatProbe(int attack, int h, int side, uint64_t key, int* mx, int* my) {
  // A zero key is the mark of an empty slot, never a stored position.
  if (key == 0) return NO_ENTRY;
  ThreatBucket* bucket = bucketOf(attack, side, static_cast<uint32_t>(key));
  if (bucket == nullptr) return NO_ENTRY;
  for (const ThreatSlot& s : bucket->slot) {
    const ThreatWords w = ReadThreatWords(s);
    if (w.key() != key || !w.current()) continue;
    const ThreatEntry e = UnpackThreatEntry(w);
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
  const int age = TableAge;
  const ThreatEntry first = LoadThreatEntry(bucket->slot[0]);
  int ageGap = first.age - age;
  if (ageGap < 0) ageGap = -ageGap;
  // Slot 0 keeps a result stored nearer the root during the current move.
  ThreatSlot& target = (first.key != 0 && first.plyBudget > h && ageGap <= 1) ? bucket->slot[1] : bucket->slot[0];

  ThreatEntry e;
  e.key = key;
  if (value >= MATE_BOUND)
    e.value = value - h;
  else if (value <= -MATE_BOUND)
    e.value = value + h;
  else
    e.value = value;
  e.plyBudget = static_cast<int16_t>(h);
  e.age = static_cast<int16_t>(age);
  e.moveX = static_cast<int8_t>(mx);
  e.moveY = static_cast<int8_t>(my);
  SaveThreatEntry(target, e);
}
