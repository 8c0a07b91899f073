// Incremental make and unmake: one cell and four line words change, then the
// points within halfWindow along each line are re-classified and every
// derived value is patched by the difference.
#include "board/update.h"
#include "board/zobrist.h"

using namespace board_detail;

namespace {

// Brings one side's shape at a visited point in line with its table entry.
template <bool Hot>
inline void refreshShape(int qx, int qy, int s, int d, const LineShape& e, LineShape& stored) {
  int oldShape = stored.shape[s];
  int newShape = e.shape[s];
  removeContribution<Hot>(qx, qy, s, d);
  PointInfo& info = Board.pointInfo[qx][qy];
  info.ShapeWeightSum[s] = static_cast<int16_t>(info.ShapeWeightSum[s] + ATTACK_WEIGHT[newShape] - ATTACK_WEIGHT[oldShape]);
  info.FreeSpaceSum[s] = static_cast<int16_t>(info.FreeSpaceSum[s] + e.freeSpace[s] - stored.freeSpace[s]);
  stored.freeSpace[s] = e.freeSpace[s];
  stored.shape[s] = static_cast<int16_t>(newShape);
  addContribution<Hot>(qx, qy, s, d);
}

// Re-evaluates the points of one line within halfWindow of position pos.
template <bool Hot>
void reevaluateLine(uint64_t word, int x, int y, int d, int pos, int length) {
  const int h = halfWindow;
  const int lo = pos < h ? -pos : -h;
  const int hi = length - 1 - pos < h ? length - 1 - pos : h;
  const int rule = Rule;
  const int dx = DX[d], dy = DY[d];
  for (int t = lo; t <= hi; ++t) {
    const int qx = x + t * dx, qy = y + t * dy;
    const LineShape& e = lineTable[(word >> (2 * (pos + t))) & 0x3ffff];
    LineShape& stored = Board.lineShape[d][qx][qy];
    if (e.shape[0] != stored.shape[0]) refreshShape<Hot>(qx, qy, 0, d, e, stored);
    if (rule != RULE_FREESTYLE && (stored.shape[0] == SHAPE_FIVE || stored.shape[0] == SHAPE_OPEN_FOUR))
      correctShape<Hot>(qx, qy, d, BLACK);
    if (e.shape[1] != stored.shape[1]) refreshShape<Hot>(qx, qy, 1, d, e, stored);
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
