// The transposition table (probe, store with replacement and move slots) and
// the allocation and clearing of both search tables.
#include "search/trans_table.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "board/pattern_board.h"
#include "output.h"
#include "search/table_memory.h"
#include "threat/threat_table.h"

namespace {

// Counts the tables were last asked for (0: never), and the number of
// buckets actually held per sub-table.
int64_t transSizedFor = 0;
int64_t threatSizedFor = 0;
uint64_t transBuckets = 0;
uint64_t threatBuckets = 0;

inline int toStored(int v, int d) {
  if (v >= MATE_BOUND) return v - d;
  if (v <= -MATE_BOUND) return v + d;
  return v;
}

inline int fromStored(int s, int d) {
  if (s >= MATE_BOUND) return s + d;
  if (s <= -MATE_BOUND) return s - d;
  return s;
}

inline bool isWinField(int s) { return s >= MATE_BOUND || s <= -MATE_BOUND; }

inline void copyMoves(const TransEntry& e, int mx[3], int my[3], int wanted) {
  for (int i = 0; i < wanted && i < 3; ++i) {
    mx[i] = e.moves[i][0];
    my[i] = e.moves[i][1];
  }
}

// Puts move m in front of the slots and drops its older copy if any.
void insertMove(TransEntry& e, Point m) {
  const int8_t mx = static_cast<int8_t>(m.x), my = static_cast<int8_t>(m.y);
  e.moves[2][0] = e.moves[1][0];
  e.moves[2][1] = e.moves[1][1];
  e.moves[1][0] = e.moves[0][0];
  e.moves[1][1] = e.moves[0][1];
  e.moves[0][0] = mx;
  e.moves[0][1] = my;
  if (e.moves[2][0] == mx && e.moves[2][1] == my) {
    e.moves[2][0] = e.moves[2][1] = -1;
  } else if (e.moves[1][0] == mx && e.moves[1][1] == my) {
    e.moves[1][0] = e.moves[1][1] = -1;
  }
}

inline void setMove(TransEntry& e, int i, Point m) {
  e.moves[i][0] = static_cast<int8_t>(m.x);
  e.moves[i][1] = static_cast<int8_t>(m.y);
}

// Frees every sub-table of one table and forgets its size.
template <typename Bucket, size_t K>
void releaseTables(Bucket* (&tables)[K], uint64_t& buckets, uint64_t& mask) {
  for (Bucket*& t : tables) {
    ReleaseTableMemory(t, buckets * sizeof(Bucket));
    t = nullptr;
  }
  buckets = 0;
  mask = 0;
}

// Allocates every sub-table of one table with the given bucket count (a
// power of two); on failure nothing stays allocated.
template <typename Bucket, size_t K>
bool allocateTables(Bucket* (&tables)[K], uint64_t count, uint64_t& buckets, uint64_t& mask) {
  buckets = count;  // what releaseTables gives back
  for (Bucket*& t : tables) {
    t = static_cast<Bucket*>(AllocateTableMemory(count * sizeof(Bucket)));
    if (t == nullptr) {
      releaseTables(tables, buckets, mask);
      return false;
    }
  }
  mask = count - 1;
  return true;
}

void releaseThreat() { releaseTables(ThreatTable, threatBuckets, ThreatIndexMask); }
void releaseTrans() { releaseTables(TransTable, transBuckets, TransIndexMask); }
bool allocateThreat(uint64_t count) { return allocateTables(ThreatTable, count, threatBuckets, ThreatIndexMask); }
bool allocateTrans(uint64_t count) { return allocateTables(TransTable, count, transBuckets, TransIndexMask); }

}  // namespace

int TransProbe(int d, int alpha, int beta, int side, int mx[3], int my[3], int wanted) {
  const uint64_t key = Board.positionHash;
  const TransBucket* found = TransBucketOf(key, side);
  if (found == nullptr) return NO_ENTRY;
  const TransBucket& bucket = *found;
  for (const TransSlot& slot : bucket.entry) {
    // The key first: most entries are other positions.
    const TransWords w = ReadTransWords(slot);
    if (w.key() != key || !w.current()) continue;
    const TransEntry e = UnpackTransEntry(w);
    if (e.bound == BOUND_NONE) continue;
    const int upper = fromStored(e.upper, d), lower = fromStored(e.lower, d);
    const bool deep = e.depth >= d;
    const bool upperOk = deep || isWinField(e.upper);
    const bool lowerOk = deep || isWinField(e.lower);
    if (e.upper == e.lower && e.bound == BOUND_EXACT && upperOk) {
      copyMoves(e, mx, my, wanted);
      return upper;
    }
    if ((e.bound & BOUND_UPPER) && upper <= alpha && upperOk) {
      copyMoves(e, mx, my, wanted);
      return upper;
    }
    if ((e.bound & BOUND_LOWER) && lower >= beta && lowerOk) {
      copyMoves(e, mx, my, wanted);
      return lower;
    }
    if ((isWinField(e.upper) && isWinField(e.lower)) || deep) copyMoves(e, mx, my, wanted);
    return NO_ENTRY;
  }
  return NO_ENTRY;
}

void TransStore(int d, int value, int bound, int side, Point m1, Point m2, Point m3) {
  const uint64_t key = Board.positionHash;
  TransBucket* found = TransBucketOf(key, side);
  if (found == nullptr) return;
  TransBucket& bucket = *found;
  const int age = TableAge;

  // The choice is made on copies; only the chosen entry is written back.
  TransEntry entries[4];
  for (int i = 0; i < 4; ++i) entries[i] = LoadTransEntry(bucket.entry[i]);
  int chosen = 0;
  bool same = false;
  for (int i = 0; i < 4; ++i) {
    TransEntry& e = entries[i];
    if (e.bound == BOUND_NONE) {
      chosen = i;
      break;
    }
    if (e.key == key) {
      e.age = static_cast<int16_t>(age);
      if (e.depth > d) {
        SaveTransEntry(bucket.entry[i], e);
        return;
      }
      chosen = i;
      same = true;
      break;
    }
    if (std::abs(e.age - age) > 1) {
      chosen = i;
      break;
    }
    const TransEntry& c = entries[chosen];
    int score = 0;
    if (c.age == age) score += 2;
    if (e.age == age || e.bound == BOUND_EXACT) score -= 2;
    if (e.depth < c.depth) score += 1;
    if (score > 0) chosen = i;
  }

  const int stored = toStored(value, d);
  TransEntry& k = entries[chosen];
  if (same) {
    if (m3.x != -1) insertMove(k, m3);
    if (m2.x != -1) insertMove(k, m2);
    if (m1.x != -1) insertMove(k, m1);
    const bool exactPoint = k.bound == BOUND_EXACT && k.upper == k.lower;
    if (d > k.depth) {
      k.depth = static_cast<int16_t>(d);
      k.bound = bound;
      k.upper = k.lower = stored;
    } else if (bound == BOUND_EXACT) {
      k.bound = BOUND_EXACT;
      k.upper = k.lower = stored;
    } else if (bound == BOUND_UPPER) {
      // A field that holds no bound yet (its bit clear) is taken as given,
      // not combined: it is only a copy of the other field.
      if (!exactPoint) {
        if (!(k.bound & BOUND_UPPER) || stored < k.upper) k.upper = stored;
        k.bound |= BOUND_UPPER;
      }
    } else if (bound == BOUND_LOWER) {
      if (!exactPoint) {
        if (!(k.bound & BOUND_LOWER) || stored > k.lower) k.lower = stored;
        k.bound |= BOUND_LOWER;
      }
    }
  } else {
    k.key = key;
    setMove(k, 0, m1);
    setMove(k, 1, m2);
    setMove(k, 2, m3);
    k.depth = static_cast<int16_t>(d);
    k.age = static_cast<int16_t>(age);
    k.bound = bound;
    k.upper = k.lower = stored;
  }
  SaveTransEntry(bucket.entry[chosen], k);
}

uint64_t IndexedBucketCount(int64_t count) {
  if (count <= 0) return 0;
  uint64_t p = 1;
  while (p <= static_cast<uint64_t>(count) / 2) p <<= 1;
  return p;
}

bool ResizeTables(int64_t transCount, int64_t threatCount) {
  TransBucketCount = transCount;
  ThreatBucketCount = threatCount;
  const bool threatChanges = threatSizedFor != threatCount;
  const bool transChanges = transSizedFor != transCount;
  if (!threatChanges && !transChanges) return true;
  if (threatChanges) releaseThreat();
  if (transChanges) releaseTrans();

  // Index with the largest power of two not above the request.
  const uint64_t threatWanted = threatChanges ? IndexedBucketCount(threatCount) : threatBuckets;
  const uint64_t transWanted = transChanges ? IndexedBucketCount(transCount) : transBuckets;
  uint64_t threatTry = threatWanted, transTry = transWanted;

  // Memory is overcommitted on some systems, so an allocation that succeeds
  // can still fail when touched: keep both tables within half of RAM.
  const uint64_t limit = PhysicalMemoryBytes() / 2;
  auto halve = [&] {
    bool progress = false;
    if (threatChanges && threatTry > 1) {
      threatTry /= 2;
      progress = true;
    }
    if (transChanges && transTry > 1) {
      transTry /= 2;
      progress = true;
    }
    return progress;
  };
  if (limit > 0)
    while (TableBytes(transTry, threatTry) > limit && halve()) {
    }

  for (;;) {
    bool ok = true;
    if (threatChanges && threatTry > 0) ok = allocateThreat(threatTry);
    if (ok && transChanges && transTry > 0) {
      ok = allocateTrans(transTry);
      if (!ok && threatChanges) releaseThreat();
    }
    if (ok) break;
    if (!halve()) {
      // Not even one bucket: run without the tables that changed.
      if (threatChanges) threatTry = 0;
      if (transChanges) transTry = 0;
      break;
    }
  }

  threatSizedFor = threatCount;
  transSizedFor = transCount;
  const bool fellBack = threatTry != threatWanted || transTry != transWanted;
  if (fellBack)
    WriteReply("MESSAGE hash tables reduced for lack of memory: %llu transposition and %llu threat buckets",
               static_cast<unsigned long long>(transTry), static_cast<unsigned long long>(threatTry));
  return !fellBack;
}

void ClearTables() {
  // A new generation empties every entry at once. After 65535 clearings the
  // generation numbers come round again: only then is the memory wiped.
  if (++TableEpoch != 0) return;
  TableEpoch = 1;
  for (TransBucket* t : TransTable)
    if (t != nullptr) std::memset(static_cast<void*>(t), 0, transBuckets * sizeof(TransBucket));
  for (ThreatBucket* t : ThreatTable)
    if (t != nullptr) std::memset(static_cast<void*>(t), 0, threatBuckets * sizeof(ThreatBucket));
}
