// Incremental make and unmake: one cell and four line words change, then the
// points within halfWindow along each line are re-classified and every
// derived value is patched by the difference. The code is specialised by
// rule and direction; the table entries of all four lines are fetched before
// any patching so that their loads overlap. A make records what it changes,
// so that its unmake can most often put the records back instead.
#include "board/update.h"
#include "board/zobrist.h"

using namespace board_detail;

namespace {

constexpr int MAX_HALF_WINDOW = 5;
constexpr int MAX_VISITS = 2 * MAX_HALF_WINDOW + 1;

// The visited stretch of one line: its table entries (for a make, also those
// before the make) and first flat point.
struct LineVisit {
  uint16_t entries[MAX_VISITS];
  uint16_t before[MAX_VISITS];
  int count;
  int first;
};

inline uint64_t withCell(uint64_t word, int pos, int cell) {
  const int shift = 2 * pos + 8;
  return (word & ~(uint64_t{3} << shift)) | (static_cast<uint64_t>(cell) << shift);
}

// Puts cell on position pos of a line word, then fetches the entries of the
// points within h of pos (with Before, also as they were before); p is the
// flat index of the changed point.
template <bool Before>
BOARD_INLINE void fetchLine(uint64_t& word, uint32_t& seeded, int pos, int length, int cell, int h, int p, int step,
                            LineVisit& v, uint32_t& mismatch) {
  const uint64_t old = word;
  word = withCell(word, pos, cell);
  const int lo = pos < h ? -pos : -h;
  const int hi = length - 1 - pos < h ? length - 1 - pos : h;
  v.count = hi - lo + 1;
  v.first = p + lo * step;
  if (Before) {
    const uint32_t visited = ((1u << v.count) - 1) << (pos + lo);
    mismatch |= seeded & visited;
    seeded &= ~visited;
  }
  uint64_t shifted = word >> (2 * (pos + lo));
  uint64_t shiftedOld = old >> (2 * (pos + lo));
  for (int i = 0; i < v.count; ++i, shifted >>= 2, shiftedOld >>= 2) {
    v.entries[i] = packedLineTable[shifted & 0x3ffff];
    if (Before) v.before[i] = packedLineTable[shiftedOld & 0x3ffff];
  }
}

// Puts cell on (x, y) and in its four line words, and fetches the entries of
// the points each line re-classifies.
// With Before (a make), the visited points' seeded marks are cleared, and
// mismatch notes whether there were any.
template <bool Before = false>
BOARD_INLINE void fetchLines(PatternBoard& b, int x, int y, int cell, LineVisit v[4], uint32_t& mismatch) {
  const int n = BoardSize;
  const int h = halfWindow < MAX_HALF_WINDOW ? halfWindow : MAX_HALF_WINDOW;
  const int p = x * MAX_SIZE + y;
  b.cells[x][y] = cell;
  const int anti = x + y, diag = x - y + n - 1;
  uint32_t(&seeded)[4][2 * MAX_SIZE] = b.undo.seededLines;
  fetchLine<Before>(b.rowLine[x], seeded[0][x], y, n, cell, h, p, STEP[0], v[0], mismatch);
  fetchLine<Before>(b.colLine[y], seeded[1][y], x, n, cell, h, p, STEP[1], v[1], mismatch);
  fetchLine<Before>(b.antiLine[anti], seeded[2][anti], antiPos[x][y], diagonalLength(anti, n), cell, h, p, STEP[2],
                    v[2], mismatch);
  fetchLine<Before>(b.diagLine[diag], seeded[3][diag], diagPos[x][y], diagonalLength(diag, n), cell, h, p, STEP[3],
                    v[3], mismatch);
}

inline void fetchLines(PatternBoard& b, int x, int y, int cell, LineVisit v[4]) {
  uint32_t unused = 0;
  fetchLines<false>(b, x, y, cell, v, unused);
}

// Puts cell on (x, y) and in its four line words only.
inline void placeCell(PatternBoard& b, int x, int y, int cell) {
  const int n = BoardSize;
  b.cells[x][y] = cell;
  b.rowLine[x] = withCell(b.rowLine[x], y, cell);
  b.colLine[y] = withCell(b.colLine[y], x, cell);
  b.antiLine[x + y] = withCell(b.antiLine[x + y], antiPos[x][y], cell);
  b.diagLine[x - y + n - 1] = withCell(b.diagLine[x - y + n - 1], diagPos[x][y], cell);
}

// A window shape that the rule corrects for that side.
template <int R>
inline bool corrected(int shape, int s) {
  return (s == 0 ? R != RULE_FREESTYLE : R == RULE_STANDARD) && (shape == SHAPE_FIVE || shape == SHAPE_OPEN_FOUR);
}

// Patches the visited points of direction D from their fetched entries.
// With Log (a make), each change is recorded, and totals.mismatch notes a
// shape stored corrected (lower than its entry before the make), which the
// unmake's recomputation would not give back. Every other stored shape is
// its entry's: a visit leaves it so, and seededLines marks the reset's own
// shapes that are not.
template <int R, int D, bool Hot, bool Log>
BOARD_INLINE void patchLine(PatternBoard& b, TotalsDelta& totals, const LineVisit& v) {
  LineShape* const shapes = shapesOf(b, D);
  int p = v.first;
  for (int i = 0; i < v.count; ++i, p += STEP[D]) {
    const uint16_t e = v.entries[i];
    const LineShape& stored = shapes[p];
    const int black = packedShape(e, 0), white = packedShape(e, 1);
    int blackSpace = 0, whiteSpace = 0;
    if (Log) {
      const uint16_t e0 = v.before[i];
      if (corrected<R>(packedShape(e0, 0), 0) && stored.shape[0] != packedShape(e0, 0)) totals.mismatch |= 1;
      if (corrected<R>(packedShape(e0, 1), 1) && stored.shape[1] != packedShape(e0, 1)) totals.mismatch |= 1;
      blackSpace = packedFreeSpace(e0, 0);
      whiteSpace = packedFreeSpace(e0, 1);
    }
    // A correction after a change gives the unmake no other free space.
    if (black != stored.shape[0]) {
      changeShape<R, Hot, Log>(b, totals, p, 0, D, black, packedFreeSpace(e, 0), blackSpace);
      blackSpace = stored.freeSpace[0];
    }
    if (R != RULE_FREESTYLE && corrected<R>(black, 0)) correctShape<R, Log>(b, totals, p, D, BLACK, blackSpace);
    if (white != stored.shape[1]) {
      changeShape<R, Hot, Log>(b, totals, p, 1, D, white, packedFreeSpace(e, 1), whiteSpace);
      whiteSpace = stored.freeSpace[1];
    }
    if (R == RULE_STANDARD && corrected<R>(white, 1)) correctShape<R, Log>(b, totals, p, D, WHITE, whiteSpace);
  }
}

template <int R, bool Hot, bool Log>
BOARD_INLINE void patchLines(PatternBoard& b, TotalsDelta& totals, const LineVisit v[4]) {
  patchLine<R, 0, Hot, Log>(b, totals, v[0]);
  patchLine<R, 1, Hot, Log>(b, totals, v[1]);
  patchLine<R, 2, Hot, Log>(b, totals, v[2]);
  patchLine<R, 3, Hot, Log>(b, totals, v[3]);
  b.PointValueTotal[0] += totals.value[0];
  b.PointValueTotal[1] += totals.value[1];
  b.FreeSpaceTotal[0] += totals.space[0];
  b.FreeSpaceTotal[1] += totals.space[1];
}

// The undo log. An unmake recomputes the visited points from the line
// table, and that is not always the exact inverse of the make: a shape the
// reset gave, a corrected shape, a hot point out of step with its weight, or
// a free space that changed while its shape did not (the stored one then
// lags behind its entry's) may come out otherwise. So a make records what it
// changes (the points' entries and the set words) and checks, with the
// entries from before it, that the recomputation would change exactly those
// shapes back to exactly their recorded shapes: no visited shape may be a
// reset's or a corrected one, and every hot point the make moves must match
// its weight (the threat sets always match the shapes). Then the unmake
// puts the records back instead of recomputing; a free space that the
// recomputation would give otherwise (a drift) is patched as it would have
// been and carried into the records below. An unmake that cannot use its
// records recomputes, and the log gives up the board, so that the unmakes
// below it recompute too, until the next make takes it afresh. The board
// stays bit for bit what recomputing every unmake gives.
constexpr int UNDO_FRAMES = 128;
constexpr int UNDO_RECORDS = 4096;
constexpr int UNDO_WORDS = 4096;
constexpr int MAX_CHANGES = 4 * 4 * MAX_VISITS;  // of one make: two per point and side
constexpr int MAX_WORDS = 10 * MAX_CHANGES;      // set words one make may change
// Records below searched for a drift's point before the log is given up.
constexpr int MAX_CARRY_RECORDS = 160;

struct UndoFrame {
  uint32_t move;       // moveKey of the make, or NO_MOVE when its records do not hold
  uint32_t first;      // its first shape record
  uint32_t firstWord;  // its first word record
  int32_t valueChange[2];  // of the two totals
  int32_t spaceChange[2];
  bool drift;
};

constexpr uint32_t NO_MOVE = ~0u;

struct UndoLog {
  int depth;    // makes outstanding since the log took the board
  int top;      // shape records in use
  int wordTop;  // word records in use
  UndoFrame frames[UNDO_FRAMES];
  // A make that finds no room records into the last MAX_CHANGES or MAX_WORDS.
  UndoRecord records[UNDO_RECORDS + 2 * MAX_CHANGES];
  WordRecord words[UNDO_WORDS + 2 * MAX_WORDS];
};

thread_local UndoLog undoLog;

template <bool Hot>
inline uint32_t moveKey(int p, int side) {
  return static_cast<uint32_t>(p) | static_cast<uint32_t>(side - 1) << 9 | (Hot ? 1u << 10 : 0u);
}

// After the records are back: gives each drifting shape its entry's free
// space and patches the sums, values and totals by it, as the recomputation
// would have.
template <int R>
BOARD_NOINLINE void patchDrifts(PatternBoard& b, TotalsDelta& totals, const UndoRecord* r, const UndoRecord* end) {
  for (; r != end; ++r) {
    if (r->drift == 0) continue;
    const int p = undoPoint(r->key), d = undoDirection(r->key), s = undoSide(r->key);
    LineShape& stored = shapesOf(b, d)[p];
    PointInfo& info = infosOf(b)[p];
    const int weight = info.ShapeWeightSum[s];
    const int oldFree = info.FreeSpaceSum[s];
    const int newFree = static_cast<int16_t>(oldFree + r->drift);
    stored.freeSpace[s] = static_cast<int16_t>(stored.freeSpace[s] + r->drift);
    info.FreeSpaceSum[s] = static_cast<int16_t>(newFree);
    const int16_t value =
        static_cast<int16_t>(newFree * comboScoreTable[R == RULE_RENJU ? s : 0][info.ComboIndex[s]] / 32);
    totals.value[s] += value - info.PointValue[s];
    info.PointValue[s] = value;
    totals.space[s] += spaceCounted(newFree, weight) - spaceCounted(oldFree, weight);
  }
}

// Carries the drifts of the records from `first` on into the records of the
// makes below, so that these still put back what a recomputation would
// leave: a drift changes one side's free space in one direction, that side's
// free-space sum and point value, and the totals (which the makes below put
// back by their change). A record below of the same point and the other side
// keeps its copy of the drifting side up to date; one of the same point and
// side no longer holds, and then the result is false.
BOARD_NOINLINE bool carryDrifts(PatternBoard& b, UndoLog& log, const UndoRecord* first) {
  const int below = static_cast<int>(first - log.records);
  const int lowest = below > MAX_CARRY_RECORDS ? below - MAX_CARRY_RECORDS : 0;
  for (const UndoRecord* r = first; r != log.records + log.top; ++r) {
    if (r->drift == 0) continue;
    const int p = undoPoint(r->key), d = undoDirection(r->key), s = undoSide(r->key);
    const PointInfo& info = infosOf(b)[p];
    const LineShape& stored = shapesOf(b, d)[p];
    for (int i = below - 1; i >= lowest; --i) {
      UndoRecord& q = log.records[i];
      if (undoPoint(q.key) != p) continue;
      if (undoSide(q.key) == s) return false;
      q.info.FreeSpaceSum[s] = info.FreeSpaceSum[s];
      q.info.PointValue[s] = info.PointValue[s];
      if (undoDirection(q.key) == d) q.shape.freeSpace[s] = stored.freeSpace[s];
    }
  }
  return lowest == 0;
}

// Puts the side's stone on (x, y) and updates everything, recording the
// changes in the log.
template <int R, bool Hot>
void makeCell(PatternBoard& b, int x, int y, int side) {
  UndoLog& log = undoLog;
  if (!b.undo.held) {
    b.undo.held = true;
    log.depth = 0;
    log.top = 0;
    log.wordTop = 0;
  }
  TotalsDelta totals{};
  LineVisit v[4];
  fetchLines<true>(b, x, y, side, v, totals.mismatch);
  const int depth = log.depth++;
  const bool room = depth < UNDO_FRAMES && log.top <= UNDO_RECORDS && log.wordTop <= UNDO_WORDS;
  totals.log = log.records + (room ? log.top : UNDO_RECORDS + MAX_CHANGES);
  totals.logStart = totals.log;
  totals.words = log.words + (room ? log.wordTop : UNDO_WORDS + MAX_WORDS);
  // The stone's own point changes in all four directions, so the unmake may
  // move it through hot classes that the make did not.
  if (Hot) {
    const PointInfo& centre = b.pointInfo[x][y];
    if (!hotAsWeighed(b, x, y, 0, centre.ShapeWeightSum[0]) || !hotAsWeighed(b, x, y, 1, centre.ShapeWeightSum[1]))
      totals.mismatch |= 1;
  }
  patchLines<R, Hot, true>(b, totals, v);
  b.positionHash ^= zobristKeys[x][y][side - 1];
  if (depth >= UNDO_FRAMES) return;
  UndoFrame& frame = log.frames[depth];
  frame.move = room && totals.mismatch == 0 ? moveKey<Hot>(x * MAX_SIZE + y, side) : NO_MOVE;
  frame.first = static_cast<uint32_t>(log.top);
  frame.firstWord = static_cast<uint32_t>(log.wordTop);
  frame.valueChange[0] = totals.value[0];
  frame.valueChange[1] = totals.value[1];
  frame.spaceChange[0] = totals.space[0];
  frame.spaceChange[1] = totals.space[1];
  frame.drift = totals.drift != 0;
  if (room) {
    log.top = static_cast<int>(totals.log - log.records);
    log.wordTop = static_cast<int>(totals.words - log.words);
  }
}

// Takes the side's stone off (x, y) and updates everything.
template <int R, bool Hot>
void unmakeCell(PatternBoard& b, int x, int y, int side) {
  UndoLog& log = undoLog;
  b.positionHash ^= zobristKeys[x][y][side - 1];
  if (b.undo.held && log.depth > 0) {
    const int depth = --log.depth;
    const UndoFrame& frame = log.frames[depth < UNDO_FRAMES ? depth : 0];
    if (depth < UNDO_FRAMES && frame.move == moveKey<Hot>(x * MAX_SIZE + y, side)) {
      placeCell(b, x, y, EMPTY);
      // Latest first, so that what changed twice gets its value from
      // before the first change.
      const UndoRecord* const first = log.records + frame.first;
      LineShape* const shapes = &b.lineShape[0][0][0];
      PointInfo* const infos = infosOf(b);
      for (const UndoRecord* r = log.records + log.top; r != first;) {
        --r;
        const int p = undoPoint(r->key);
        shapes[undoDirection(r->key) * (MAX_SIZE * MAX_SIZE) + p] = r->shape;
        infos[p] = r->info;
      }
      uint32_t* const boardWords = reinterpret_cast<uint32_t*>(&b);
      for (const WordRecord* w = log.words + log.wordTop; w != log.words + frame.firstWord;) {
        --w;
        boardWords[w->index] = w->old;
      }
      TotalsDelta totals{};
      if (BOARD_RARELY(frame.drift)) {
        patchDrifts<R>(b, totals, first, log.records + log.top);
        if (!carryDrifts(b, log, first)) b.undo.held = false;
      }
      b.PointValueTotal[0] += totals.value[0] - frame.valueChange[0];
      b.PointValueTotal[1] += totals.value[1] - frame.valueChange[1];
      b.FreeSpaceTotal[0] += totals.space[0] - frame.spaceChange[0];
      b.FreeSpaceTotal[1] += totals.space[1] - frame.spaceChange[1];
      log.top = static_cast<int>(frame.first);
      log.wordTop = static_cast<int>(frame.firstWord);
      return;
    }
  }
  b.undo.held = false;
  LineVisit v[4];
  fetchLines(b, x, y, EMPTY, v);
  TotalsDelta totals{};
  patchLines<R, Hot, false>(b, totals, v);
}

// Puts cell on (x, y) and brings only the cells, the line words and Black's
// line shapes (with the Renju corrections) up to date, free space and all
// else left as they were.
void changeBlackShapes(PatternBoard& b, int x, int y, int cell) {
  LineVisit v[4];
  fetchLines(b, x, y, cell, v);
  for (int d = 0; d < 4; ++d) {
    LineShape* const shapes = shapesOf(b, d);
    int q = v[d].first;
    for (int i = 0; i < v[d].count; ++i, q += STEP[d]) {
      const int black = packedShape(v[d].entries[i], 0);
      shapes[q].shape[0] = static_cast<int16_t>(black);
      if (black == SHAPE_FIVE || black == SHAPE_OPEN_FOUR) correctBlackShape(b, q, d);
    }
  }
}

// A make (Make) or an unmake on the thread's board, by the rule in force.
template <bool Make, bool Hot>
inline void changeCellFor(int x, int y, int side) {
  PatternBoard& b = Board;
  switch (Rule) {
    case RULE_FREESTYLE:
      Make ? makeCell<RULE_FREESTYLE, Hot>(b, x, y, side) : unmakeCell<RULE_FREESTYLE, Hot>(b, x, y, side);
      break;
    case RULE_STANDARD:
      Make ? makeCell<RULE_STANDARD, true>(b, x, y, side) : unmakeCell<RULE_STANDARD, true>(b, x, y, side);
      break;
    default: Make ? makeCell<RULE_RENJU, true>(b, x, y, side) : unmakeCell<RULE_RENJU, true>(b, x, y, side); break;
  }
}

}  // namespace

size_t undoLogBytes() { return sizeof(UndoLog); }

void makeMove(int x, int y, int side) { changeCellFor<true, true>(x, y, side); }

void unmakeMove(int x, int y, int side) { changeCellFor<false, true>(x, y, side); }

// Under freestyle the light pair leaves the hot points untouched.
void makeMoveLight(int x, int y, int side) { changeCellFor<true, false>(x, y, side); }

void unmakeMoveLight(int x, int y, int side) { changeCellFor<false, false>(x, y, side); }

void makeMoveBlackShapes(int x, int y) { changeBlackShapes(Board, x, y, BLACK); }

void unmakeMoveBlackShapes(int x, int y) { changeBlackShapes(Board, x, y, EMPTY); }
