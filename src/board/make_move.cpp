// Incremental make and unmake: one cell and four line words change, then the
// points within halfWindow along each line are re-classified and every
// derived value is patched by the difference.
#include "board/update.h"
#include "board/zobrist.h"

using namespace board_detail;

namespace {

// Re-evaluates the points of one line within halfWindow of position pos.
template <bool Hot>
void reevaluateLine(uint64_t word, int x, int y, int d, int pos, int length) {
  constexpr int MAX_HALF_WINDOW = 5;
  const int h = halfWindow < MAX_HALF_WINDOW ? halfWindow : MAX_HALF_WINDOW;
  const int lo = pos < h ? -pos : -h;
  const int hi = length - 1 - pos < h ? length - 1 - pos : h;
  const int rule = Rule;
  const int dx = DX[d], dy = DY[d];
  // Fetch all table entries first so that their loads overlap.
  uint16_t entries[2 * MAX_HALF_WINDOW + 1];
  uint64_t shifted = word >> (2 * (pos + lo));
  for (int i = 0; i <= hi - lo; ++i, shifted >>= 2) entries[i] = packedLineTable[shifted & 0x3ffff];
  for (int t = lo; t <= hi; ++t) {
    const int qx = x + t * dx, qy = y + t * dy;
    const uint16_t e = entries[t - lo];
    LineShape& stored = Board.lineShape[d][qx][qy];
    if (packedShape(e, 0) != stored.shape[0]) changeShape<Hot>(qx, qy, 0, d, packedShape(e, 0), packedFreeSpace(e, 0));
    if (rule != RULE_FREESTYLE && (stored.shape[0] == SHAPE_FIVE || stored.shape[0] == SHAPE_OPEN_FOUR))
      correctShape<Hot>(qx, qy, d, BLACK);
    if (packedShape(e, 1) != stored.shape[1]) changeShape<Hot>(qx, qy, 1, d, packedShape(e, 1), packedFreeSpace(e, 1));
    if (rule == RULE_STANDARD && (stored.shape[1] == SHAPE_FIVE || stored.shape[1] == SHAPE_OPEN_FOUR))
      correctShape<Hot>(qx, qy, d, WHITE);
  }
}

inline uint64_t withCell(uint64_t word, int pos, int cell) {
  const int shift = 2 * pos + 8;
  return (word & ~(uint64_t{3} << shift)) | (static_cast<uint64_t>(cell) << shift);
}

inline int diagonalLength(int k, int n) { return (k < 2 * n - 2 - k ? k : 2 * n - 2 - k) + 1; }

// Puts cell (EMPTY or a side) on (x, y) and updates everything; `side` is the
// stone's colour, whose key enters or leaves the hash.
template <bool Hot>
void changeCell(int x, int y, int cell, int side) {
  const int n = BoardSize;
  Board.cells[x][y] = cell;

  uint64_t& row = Board.rowLine[x];
  row = withCell(row, y, cell);
  reevaluateLine<Hot>(row, x, y, 0, y, n);

  uint64_t& col = Board.colLine[y];
  col = withCell(col, x, cell);
  reevaluateLine<Hot>(col, x, y, 1, x, n);

  const int anti = x + y;
  uint64_t& antiWord = Board.antiLine[anti];
  antiWord = withCell(antiWord, antiPos[x][y], cell);
  reevaluateLine<Hot>(antiWord, x, y, 2, antiPos[x][y], diagonalLength(anti, n));

  const int diag = x - y + n - 1;
  uint64_t& diagWord = Board.diagLine[diag];
  diagWord = withCell(diagWord, diagPos[x][y], cell);
  reevaluateLine<Hot>(diagWord, x, y, 3, diagPos[x][y], diagonalLength(diag, n));

  Board.positionHash ^= zobristKeys[x][y][side - 1];
}

}  // namespace

void makeMove(int x, int y, int side) { changeCell<true>(x, y, side, side); }

void unmakeMove(int x, int y, int side) { changeCell<true>(x, y, EMPTY, side); }

void makeMoveLight(int x, int y, int side) {
  if (Rule == RULE_FREESTYLE)
    changeCell<false>(x, y, side, side);
  else
    changeCell<true>(x, y, side, side);
}

void unmakeMoveLight(int x, int y, int side) {
  if (Rule == RULE_FREESTYLE)
    changeCell<false>(x, y, EMPTY, side);
  else
    changeCell<true>(x, y, EMPTY, side);
}
