// The transposition table (probe, store with replacement and move slots) and
// the allocation and clearing of both search tables.
#include "search/trans_table.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "board/pattern_board.h"
#include "shell/game_record.h"
#include "output.h"
#include "threat/threat_table.h"

namespace {

// Requested counts the tables were last sized for (0: never), and the
// number of buckets actually held per sub-table.
int64_t transSizedFor = 0;
int64_t threatSizedFor = 0;
uint64_t transBuckets = 0;
uint64_t threatBuckets = 0;

inline uint64_t keyOf(const TransEntry& e) { return (static_cast<uint64_t>(e.keyHigh) << 32) | e.keyLow; }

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

uint64_t largestPowerOfTwoAtMost(int64_t n) {
  if (n <= 0) return 0;
  uint64_t p = 1;
  while (p <= static_cast<uint64_t>(n) / 2) p <<= 1;
  return p;
}

uint64_t physicalMemory() {
#ifdef _WIN32
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return status.ullTotalPhys;
#else
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
#endif
}

constexpr uint64_t TRANS_TABLE_BYTES = 2 * sizeof(TransBucket);    // both sub-tables, per bucket
constexpr uint64_t THREAT_TABLE_BYTES = 4 * sizeof(ThreatBucket);  // all four sub-tables, per bucket

// Frees every sub-table of one table and forgets its size.
template <typename Bucket, size_t K>
void releaseTables(Bucket* (&tables)[K], uint64_t& buckets, uint64_t& mask) {
  for (Bucket*& t : tables) {
    std::free(t);
    t = nullptr;
  }
  buckets = 0;
  mask = 0;
}

// Allocates every sub-table of one table with the given bucket count (a
// power of two); on failure nothing stays allocated.
template <typename Bucket, size_t K>
bool allocateTables(Bucket* (&tables)[K], uint64_t count, uint64_t& buckets, uint64_t& mask) {
  for (Bucket*& t : tables) {
    t = static_cast<Bucket*>(std::malloc(count * sizeof(Bucket)));
    if (t == nullptr) {
      releaseTables(tables, buckets, mask);
      return false;
    }
  }
  buckets = count;
  mask = count - 1;
  return true;
}

void releaseThreat() { releaseTables(ThreatTable, threatBuckets, ThreatIndexMask); }
void releaseTrans() { releaseTables(TransTable, transBuckets, TransIndexMask); }
bool allocateThreat(uint64_t count) { return allocateTables(ThreatTable, count, threatBuckets, ThreatIndexMask); }
bool allocateTrans(uint64_t count) { return allocateTables(TransTable, count, transBuckets, TransIndexMask); }

}  // namespace

int TransProbe(int d, int alpha, int beta, int side, int mx[3], int my[3], int wanted) {
  TransBucket* table = TransTable[side - 1];
  if (table == nullptr) return NO_ENTRY;
  const uint64_t key = Board.positionHash;
  const TransBucket& bucket = table[static_cast<uint32_t>(key) & TransIndexMask];
  for (const TransEntry& e : bucket.entry) {
    if (e.bound == BOUND_NONE || keyOf(e) != key) continue;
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
  TransBucket* table = TransTable[side - 1];
  if (table == nullptr) return;
  const uint64_t key = Board.positionHash;
  TransBucket& bucket = table[static_cast<uint32_t>(key) & TransIndexMask];
  const int age = GameRecord.count;

  TransEntry* chosen = &bucket.entry[0];
  bool same = false;
  for (TransEntry& e : bucket.entry) {
    if (e.bound == BOUND_NONE) {
      chosen = &e;
      break;
    }
    if (keyOf(e) == key) {
      e.age = static_cast<int16_t>(age);
      if (e.depth > d) return;
      chosen = &e;
      same = true;
      break;
    }
    if (std::abs(e.age - age) > 1) {
      chosen = &e;
      break;
    }
    int score = 0;
    if (chosen->age == age) score += 2;
    if (e.age == age || e.bound == BOUND_EXACT) score -= 2;
    if (e.depth < chosen->depth) score += 1;
    if (score > 0) chosen = &e;
  }

  const int stored = toStored(value, d);
  TransEntry& k = *chosen;
  if (same) {
    if (m3.x != -1) insertMove(k, m3);
    if (m2.x != -1) insertMove(k, m2);
    if (m1.x != -1) insertMove(k, m1);
    if (d > k.depth) {
      k.depth = static_cast<int16_t>(d);
      k.bound = bound;
      k.upper = k.lower = stored;
      return;
    }
    const bool exactPoint = k.bound == BOUND_EXACT && k.upper == k.lower;
    if (bound == BOUND_EXACT) {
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
    return;
  }

  k.keyLow = static_cast<uint32_t>(key);
  k.keyHigh = static_cast<uint32_t>(key >> 32);
  setMove(k, 0, m1);
  setMove(k, 1, m2);
  setMove(k, 2, m3);
  k.pad[0] = k.pad[1] = 0;
  k.depth = static_cast<int16_t>(d);
  k.age = static_cast<int16_t>(age);
  k.bound = bound;
  k.upper = k.lower = stored;
}

bool ResizeTables() {
  const bool threatChanges = threatSizedFor != ThreatBucketCount;
  const bool transChanges = transSizedFor != TransBucketCount;
  if (!threatChanges && !transChanges) return true;
  if (threatChanges) releaseThreat();
  if (transChanges) releaseTrans();

  // Index with the largest power of two not above the request.
  const uint64_t threatWanted = threatChanges ? largestPowerOfTwoAtMost(ThreatBucketCount) : threatBuckets;
  const uint64_t transWanted = transChanges ? largestPowerOfTwoAtMost(TransBucketCount) : transBuckets;
  uint64_t threatTry = threatWanted, transTry = transWanted;

  // Memory is overcommitted on some systems, so an allocation that succeeds
  // can still fail when cleared: keep both tables within half of RAM.
  const uint64_t limit = physicalMemory() / 2;
  auto bytes = [&] { return threatTry * THREAT_TABLE_BYTES + transTry * TRANS_TABLE_BYTES; };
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
    while (bytes() > limit && halve()) {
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

  threatSizedFor = ThreatBucketCount;
  transSizedFor = TransBucketCount;
  const bool fellBack = threatTry != threatWanted || transTry != transWanted;
  if (fellBack)
    WriteReply("MESSAGE hash tables reduced for lack of memory: %llu transposition and %llu threat buckets",
               static_cast<unsigned long long>(transTry), static_cast<unsigned long long>(threatTry));
  return !fellBack;
}

void ClearTables() {
  for (TransBucket* t : TransTable)
    if (t != nullptr) std::memset(t, 0, transBuckets * sizeof(TransBucket));
  for (ThreatBucket* t : ThreatTable)
    if (t != nullptr) std::memset(t, 0, threatBuckets * sizeof(ThreatBucket));
}
