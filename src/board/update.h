// Internal to the board: the patch of one changed line shape (weight and
// free-space sums, combination index, point value, totals, threat sets and
// hot points), shared by make/unmake and the corrections. Points are flat
// indices x * MAX_SIZE + y into the board's per-point arrays.
#pragma once
#include <cstddef>

#include "board/pattern_board.h"
#include "board/weights.h"

namespace board_detail {

// Threat set of each shape code, -1 for codes that belong to none.
constexpr int8_t SET_OF_SHAPE[16] = {-1, -1, -1, -1, -1, -1, -1, SET_THREE, SET_THREE,
                                     SET_FOUR, SET_FOUR, SET_OPEN_FOUR, SET_FIVE, -1, -1, -1};

constexpr int HOT_WEIGHT = 158;         // hot class 0 from here
constexpr int HOT_STRONG_WEIGHT = 316;  // hot class 1 from here
constexpr int SPACE_TOTAL_MIN_FREE = 25;
constexpr int SPACE_TOTAL_MIN_WEIGHT = 6;

// Flat index step of each direction: DX[d] * MAX_SIZE + DY[d].
constexpr int STEP[4] = {1, MAX_SIZE, 1 - MAX_SIZE, MAX_SIZE + 1};

// A shape change as a make made it, kept so that the unmake can put it
// back: the key (point, direction, side), the point's entries before the
// change, and by how much the free space the unmake's recomputation would
// give differs from the recorded one (see make_move.cpp).
struct UndoRecord {
  uint16_t key;
  int8_t drift;
  LineShape shape;
  PointInfo info;
};

inline uint16_t undoKey(int p, int d, int s) { return static_cast<uint16_t>((p * 4 + d) * 2 + s); }
inline int undoPoint(uint16_t key) { return key >> 3; }
inline int undoDirection(uint16_t key) { return key >> 1 & 3; }
inline int undoSide(uint16_t key) { return key & 1; }

// A 32-bit word of the threat sets or hot points (by its index among the
// board's words) as it was before a make changed it.
struct WordRecord {
  uint32_t index;
  uint32_t old;
};

// Changes of the two totals during one make or unmake, written once at its
// end, and what a make records of its changes.
struct TotalsDelta {
  int32_t value[2];
  int32_t space[2];
  UndoRecord* log;       // where a make records its next shape change
  UndoRecord* logStart;  // its first record
  WordRecord* words;     // and its next set word
  uint32_t mismatch;     // not 0: the unmake must recompute (see make_move.cpp)
  int32_t drift;         // not 0: some recorded free space drifts
};

#if defined(__GNUC__)
#define BOARD_INLINE inline __attribute__((always_inline))
#define BOARD_NOINLINE __attribute__((noinline))
#define BOARD_RARELY(c) __builtin_expect(static_cast<bool>(c), 0)
#else
#define BOARD_INLINE inline
#define BOARD_NOINLINE
#define BOARD_RARELY(c) (c)
#endif

inline LineShape* shapesOf(PatternBoard& b, int d) { return &b.lineShape[d][0][0]; }
inline PointInfo* infosOf(PatternBoard& b) { return &b.pointInfo[0][0]; }

inline void setInsert(PointSet& set, int x, int y) {
  set.cols[x] |= 1u << y;
  set.rows |= 1u << x;
}

inline void setErase(PointSet& set, int x, int y) {
  if ((set.cols[x] &= ~(1u << y)) == 0) set.rows &= ~(1u << x);
}

// With Log, records a set word before it changes.
template <bool Log>
BOARD_INLINE void keepWord(PatternBoard& b, TotalsDelta& totals, const void* word) {
  if (Log) {
    WordRecord* const w = totals.words++;
    w->index = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(word) - reinterpret_cast<uintptr_t>(&b)) >> 2;
    w->old = *static_cast<const uint32_t*>(word);
  }
}

// The row word changes only with a column word that is or becomes empty.
template <bool Log>
BOARD_INLINE void setInsert(PatternBoard& b, TotalsDelta& totals, PointSet& set, int x, int y) {
  keepWord<Log>(b, totals, &set.cols[x]);
  if (set.cols[x] == 0) keepWord<Log>(b, totals, &set.rows);
  setInsert(set, x, y);
}

template <bool Log>
BOARD_INLINE void setErase(PatternBoard& b, TotalsDelta& totals, PointSet& set, int x, int y) {
  keepWord<Log>(b, totals, &set.cols[x]);
  if ((set.cols[x] & ~(1u << y)) == 0) keepWord<Log>(b, totals, &set.rows);
  setErase(set, x, y);
}

// Hot class of a weight sum: 0 none, 1 from HOT_WEIGHT, 2 from HOT_STRONG_WEIGHT.
inline int hotLevel(int weight) { return (weight >= HOT_WEIGHT) + (weight >= HOT_STRONG_WEIGHT); }

// Whether (x, y) is in exactly the hot set of side index s that its weight sum
// calls for.
inline bool hotAsWeighed(const PatternBoard& b, int x, int y, int s, int weight) {
  const int level = hotLevel(weight);
  const bool in0 = (b.HotPoints[s][0].cols[x] >> y) & 1, in1 = (b.HotPoints[s][1].cols[x] >> y) & 1;
  return in0 == (level == 1) && in1 == (level == 2);
}

// Per pair (old shape, new shape), index old * 16 + new: the weight
// difference in the low 16 bits (two's complement) and the sign bit set when
// the pair moves the point between threat sets.
struct ShapeChangeTable {
  int32_t entry[256];
  constexpr ShapeChangeTable() : entry() {
    for (int from = 0; from < 16; ++from)
      for (int to = 0; to < 16; ++to) {
        const int delta = ATTACK_WEIGHT[to] - ATTACK_WEIGHT[from];
        const bool kind = SET_OF_SHAPE[from] != SET_OF_SHAPE[to];
        entry[from * 16 + to] = static_cast<int32_t>((static_cast<uint32_t>(delta) & 0xffffu) | (kind ? 0x80000000u : 0u));
      }
  }
};
constexpr ShapeChangeTable SHAPE_CHANGE{};

// A point's part of the free-space total: its free-space sum when that and
// its weight sum (both never negative) reach their minimums, else 0.
inline int spaceCounted(int free, int weight) {
  return free & ~(((free - SPACE_TOTAL_MIN_FREE) | (weight - SPACE_TOTAL_MIN_WEIGHT)) >> 31);
}

// The four threat sets of a side lie two PointSets apart, in SET_* order.
static_assert(offsetof(PatternBoard, OpenFourPoints) == offsetof(PatternBoard, FivePoints) + 2 * sizeof(PointSet) &&
                  offsetof(PatternBoard, FourPoints) == offsetof(PatternBoard, FivePoints) + 4 * sizeof(PointSet) &&
                  offsetof(PatternBoard, ThreePoints) == offsetof(PatternBoard, FivePoints) + 6 * sizeof(PointSet),
              "threat sets out of order");

// Threat-set and hot-point part of a shape change at flat point p whose
// shape and weight sum have already been stored; only reached when a shape
// of a set or a hot weight is involved, and kept out of line. With Log (a
// make), every set word is recorded before it changes.
template <bool Hot, bool Log>
BOARD_NOINLINE void changeSets(PatternBoard& b, TotalsDelta& totals, int p, int s, int d, int oldShape, int oldWeight) {
  const int shape = shapesOf(b, d)[p].shape[s];
  const int newWeight = infosOf(b)[p].ShapeWeightSum[s];
  const int qx = p / MAX_SIZE, qy = p - qx * MAX_SIZE;
  const int oldKind = SET_OF_SHAPE[oldShape], newKind = SET_OF_SHAPE[shape];
  PointSet* const sets = &b.FivePoints[s];
  if (oldKind != newKind) {
    if (oldKind >= 0) {
      int32_t& dirs = (&b.PointDirections[oldKind][s][0][0])[p];
      keepWord<Log>(b, totals, &dirs);
      if ((dirs &= ~(1 << d)) == 0) setErase<Log>(b, totals, sets[2 * oldKind], qx, qy);
    }
    if (newKind >= 0) {
      int32_t& dirs = (&b.PointDirections[newKind][s][0][0])[p];
      keepWord<Log>(b, totals, &dirs);
      dirs |= 1 << d;
      setInsert<Log>(b, totals, sets[2 * newKind], qx, qy);
    }
  }
  if (Hot) {
    const int oldLevel = hotLevel(oldWeight), newLevel = hotLevel(newWeight);
    if (oldLevel != newLevel) {
      // The unmake can put back only hot points that matched their weights.
      if (Log && !hotAsWeighed(b, qx, qy, s, oldWeight)) totals.mismatch |= 1;
      if (oldLevel > 0) setErase<Log>(b, totals, b.HotPoints[s][oldLevel - 1], qx, qy);
      if (newLevel > 0) setInsert<Log>(b, totals, b.HotPoints[s][newLevel - 1], qx, qy);
    }
  }
}

// Gives flat point p shape `shape` and free space `space` for side index s
// in direction d and patches everything derived from them. The same as
// removing the point's contribution, changing the values and adding it
// again, with the set updates skipped where removal and addition cancel.
// With Log (a make), the change and the set words it changes are recorded;
// undoSpace is then the free space the point's entry had before the make.
template <int R, bool Hot, bool Log = false>
BOARD_INLINE void changeShape(PatternBoard& b, TotalsDelta& totals, int p, int s, int d, int shape, int space,
                              int undoSpace = 0) {
  LineShape& stored = shapesOf(b, d)[p];
  PointInfo& info = infosOf(b)[p];
  const int oldShape = stored.shape[s];
  if (Log) {
    UndoRecord* const r = totals.log++;
    r->key = undoKey(p, d, s);
    r->drift = static_cast<int8_t>(undoSpace - stored.freeSpace[s]);
    r->shape = stored;
    r->info = info;
    totals.drift |= r->drift;
  }
  const int change = SHAPE_CHANGE.entry[oldShape * 16 + shape];
  const int oldWeight = info.ShapeWeightSum[s];
  const int oldFree = info.FreeSpaceSum[s];
  const int newWeight = static_cast<int16_t>(oldWeight + change);
  const int newFree = static_cast<int16_t>(oldFree + space - stored.freeSpace[s]);
  stored.shape[s] = static_cast<int16_t>(shape);
  stored.freeSpace[s] = static_cast<int16_t>(space);
  info.ShapeWeightSum[s] = static_cast<int16_t>(newWeight);
  info.FreeSpaceSum[s] = static_cast<int16_t>(newFree);

  const int index = info.ComboIndex[s] + (shape - oldShape) * SCORE_INDEX_STEP[d];
  info.ComboIndex[s] = static_cast<uint16_t>(index);
  const int16_t value = static_cast<int16_t>(newFree * comboScoreTable[R == RULE_RENJU ? s : 0][index] / 32);
  totals.value[s] += value - info.PointValue[s];
  info.PointValue[s] = value;

  // A mask rather than a branch: these conditions are hard to predict.
  totals.space[s] += spaceCounted(newFree, newWeight) - spaceCounted(oldFree, oldWeight);

  // Rarely taken: most changes move no point into or out of a set. The sign
  // of (w - t) ^ (w' - t) tells that w and w' lie on two sides of t.
  int crossing = change;
  if (Hot)
    crossing |= ((oldWeight - HOT_WEIGHT) ^ (newWeight - HOT_WEIGHT)) |
                ((oldWeight - HOT_STRONG_WEIGHT) ^ (newWeight - HOT_STRONG_WEIGHT));
  if (BOARD_RARELY(crossing < 0)) changeSets<Hot, Log>(b, totals, p, s, d, oldShape, oldWeight);
}

// Checks a stored five (12) or open four (11) of side at flat point p in
// direction d against the cells and lowers it to 13 or 9 when the line would
// really be six or more; with Log (a make), the change is recorded, with
// undoSpace as in changeShape.
template <int R, bool Log>
BOARD_NOINLINE void correctShape(PatternBoard& b, TotalsDelta& totals, int p, int d, int side, int undoSpace);

// The same for Black under Renju when only the cells, the line words and
// Black's shapes are kept (makeMoveBlackShapes): lowers the shape alone.
void correctBlackShape(PatternBoard& b, int p, int d);

}  // namespace board_detail
