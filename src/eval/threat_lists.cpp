// Threat-point lists: the point sets of the pattern board written out as
// move-list records, rows in increasing x and within a row increasing y.
#include "eval/threat_lists.h"

// Walks a set lowest bit first: rows marks each x to visit, cols[x] its y values. Local copies are
// consumed, so the board's set stays intact. Scores are not written; callers must fill them before
// sorting.
int ListPointSet(MoveEntry* out, const PointSet& set) {
  int n = 0;
  uint32_t rows = set.rows;
  while (rows != 0) {
    // Isolates the lowest set bit: rows 0b1100 gives 0b0100, so x is 2, and the later XOR leaves
    // 0b1000.
    const uint32_t rowBit = rows & (0u - rows);
    const int x = lowestBitIndex(rowBit);
    uint32_t cols = set.cols[x];
    while (cols != 0) {
      const uint32_t colBit = cols & (0u - cols);
      out[n].x = static_cast<int16_t>(x);
      out[n].y = static_cast<int16_t>(lowestBitIndex(colBit));
      ++n;
      cols ^= colBit;
    }
    rows ^= rowBit;
  }
  return n;
}

int ListFivePoints(MoveEntry* out, int side) { return ListPointSet(out, Board.FivePoints[side - 1]); }
int ListFourPoints(MoveEntry* out, int side) { return ListPointSet(out, Board.FourPoints[side - 1]); }
int ListOpenFourPoints(MoveEntry* out, int side) { return ListPointSet(out, Board.OpenFourPoints[side - 1]); }
int ListThreePoints(MoveEntry* out, int side) { return ListPointSet(out, Board.ThreePoints[side - 1]); }
int ListHotPoints(MoveEntry* out, int cls, int side) { return ListPointSet(out, Board.HotPoints[side - 1][cls]); }

int KeepEmptyPoints(MoveEntry* list, int n) {
  int kept = 0;
  // kept never passes i, so compacting in place overwrites no unread entry.
  for (int i = 0; i < n; i++)
    if (Board.cells[list[i].x][list[i].y] == EMPTY) list[kept++] = list[i];
  return kept;
}

bool FirstPoint(const PointSet& set, int* x, int* y) {
  if (set.rows == 0) return false;
  const int r = lowestBitIndex(set.rows & (0u - set.rows));
  // Relies on a set rows bit meaning that cols[r] is non-zero.
  const uint32_t cols = set.cols[r];
  *x = r;
  *y = lowestBitIndex(cols & (0u - cols));
  return true;
}
