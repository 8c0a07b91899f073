// Incremental make and unmake: one cell and four line words change, then the
// points within halfWindow along each line are re-classified and every
// derived value is patched by the difference. The code is specialised by
// rule and direction; the table entries of all four lines are fetched before
// any patching so that their loads overlap.
#include "board/update.h"
#include "board/zobrist.h"

using namespace board_detail;

namespace {

constexpr int MAX_HALF_WINDOW = 5;
constexpr int MAX_VISITS = 2 * MAX_HALF_WINDOW + 1;

// The visited stretch of one line: its table entries and first flat point.
struct LineVisit {
  uint16_t entries[MAX_VISITS];
  int count;
  int first;
};

inline uint64_t withCell(uint64_t word, int pos, int cell) {
  const int shift = 2 * pos + 8;
  return (word & ~(uint64_t{3} << shift)) | (static_cast<uint64_t>(cell) << shift);
}

inline int diagonalLength(int k, int n) { return (k < 2 * n - 2 - k ? k : 2 * n - 2 - k) + 1; }

// Puts cell on position pos of a line word, then fetches the entries of the
// points within h of pos; p is the flat index of the changed point.
BOARD_INLINE void fetchLine(uint64_t& word, int pos, int length, int cell, int h, int p, int step, LineVisit& v) {
  word = withCell(word, pos, cell);
  const int lo = pos < h ? -pos : -h;
  const int hi = length - 1 - pos < h ? length - 1 - pos : h;
  v.count = hi - lo + 1;
  v.first = p + lo * step;
  uint64_t shifted = word >> (2 * (pos + lo));
  for (int i = 0; i < v.count; ++i, shifted >>= 2) v.entries[i] = packedLineTable[shifted & 0x3ffff];
}

// Puts cell on (x, y) and in its four line words, and fetches the entries of
// the points each line re-classifies.
BOARD_INLINE void fetchLines(PatternBoard& b, int x, int y, int cell, LineVisit v[4]) {
  const int n = BoardSize;
  const int h = halfWindow < MAX_HALF_WINDOW ? halfWindow : MAX_HALF_WINDOW;
  const int p = x * MAX_SIZE + y;
  b.cells[x][y] = cell;
  const int anti = x + y, diag = x - y + n - 1;
  fetchLine(b.rowLine[x], y, n, cell, h, p, STEP[0], v[0]);
  fetchLine(b.colLine[y], x, n, cell, h, p, STEP[1], v[1]);
  fetchLine(b.antiLine[anti], antiPos[x][y], diagonalLength(anti, n), cell, h, p, STEP[2], v[2]);
  fetchLine(b.diagLine[diag], diagPos[x][y], diagonalLength(diag, n), cell, h, p, STEP[3], v[3]);
}

// Patches the visited points of direction D from their fetched entries.
template <int R, int D, bool Hot>
BOARD_INLINE void patchLine(PatternBoard& b, TotalsDelta& totals, const LineVisit& v) {
  LineShape* const shapes = shapesOf(b, D);
  int p = v.first;
  for (int i = 0; i < v.count; ++i, p += STEP[D]) {
    const uint16_t e = v.entries[i];
    const LineShape& stored = shapes[p];
    const int black = packedShape(e, 0), white = packedShape(e, 1);
    if (black != stored.shape[0]) changeShape<R, Hot>(b, totals, p, 0, D, black, packedFreeSpace(e, 0));
    if (R != RULE_FREESTYLE && (black == SHAPE_FIVE || black == SHAPE_OPEN_FOUR))
      correctShape<R>(b, totals, p, D, BLACK);
    if (white != stored.shape[1]) changeShape<R, Hot>(b, totals, p, 1, D, white, packedFreeSpace(e, 1));
    if (R == RULE_STANDARD && (white == SHAPE_FIVE || white == SHAPE_OPEN_FOUR))
      correctShape<R>(b, totals, p, D, WHITE);
  }
}

// Puts cell (EMPTY or a side) on (x, y) and updates everything; `side` is the
// stone's colour, whose key enters or leaves the hash.
template <int R, bool Hot>
void changeCell(PatternBoard& b, int x, int y, int cell, int side) {
  LineVisit v[4];
  fetchLines(b, x, y, cell, v);
  TotalsDelta totals{{0, 0}, {0, 0}};
  patchLine<R, 0, Hot>(b, totals, v[0]);
  patchLine<R, 1, Hot>(b, totals, v[1]);
  patchLine<R, 2, Hot>(b, totals, v[2]);
  patchLine<R, 3, Hot>(b, totals, v[3]);
  b.PointValueTotal[0] += totals.value[0];
  b.PointValueTotal[1] += totals.value[1];
  b.FreeSpaceTotal[0] += totals.space[0];
  b.FreeSpaceTotal[1] += totals.space[1];

  b.positionHash ^= zobristKeys[x][y][side - 1];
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

template <bool Hot>
inline void changeCellFor(int x, int y, int cell, int side) {
  PatternBoard& b = Board;
  switch (Rule) {
    case RULE_FREESTYLE: changeCell<RULE_FREESTYLE, Hot>(b, x, y, cell, side); break;
    case RULE_STANDARD: changeCell<RULE_STANDARD, true>(b, x, y, cell, side); break;
    default: changeCell<RULE_RENJU, true>(b, x, y, cell, side); break;
  }
}

}  // namespace

void makeMove(int x, int y, int side) { changeCellFor<true>(x, y, side, side); }

void unmakeMove(int x, int y, int side) { changeCellFor<true>(x, y, EMPTY, side); }

// Under freestyle the light pair leaves the hot points untouched.
void makeMoveLight(int x, int y, int side) { changeCellFor<false>(x, y, side, side); }

void unmakeMoveLight(int x, int y, int side) { changeCellFor<false>(x, y, EMPTY, side); }

void makeMoveBlackShapes(int x, int y) { changeBlackShapes(Board, x, y, BLACK); }

void unmakeMoveBlackShapes(int x, int y) { changeBlackShapes(Board, x, y, EMPTY); }
