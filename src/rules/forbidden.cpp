// Renju forbidden points for Black: overline, two fours (also in one line) or
// two real open threes, unless the move makes an exact five. Threes are judged
// recursively on the position with the tested stone placed.
#include "rules/forbidden.h"

#include "board/pattern_board.h"

namespace {

inline int BlackCode(int d, int x, int y) { return Board.lineShape[d][x][y].shape[0]; }

inline bool IsThree(int code) { return code == SHAPE_SPLIT_THREE || code == SHAPE_OPEN_THREE; }
inline bool IsFour(int code) { return code >= SHAPE_FOUR && code <= SHAPE_OPEN_FOUR; }

// First point from (x, y) in sense sgn of direction d that is on the board and
// holds no Black stone; false when the walk leaves the board first.
bool RunEnd(int x, int y, int d, int sgn, int* ex, int* ey) {
  const int n = BoardSize;
  int cx = x + sgn * DX[d];
  int cy = y + sgn * DY[d];
  while (cx >= 0 && cy >= 0 && cx < n && cy < n) {
    if (Board.cells[cx][cy] != BLACK) {
      *ex = cx;
      *ey = cy;
      return true;
    }
    cx += sgn * DX[d];
    cy += sgn * DY[d];
  }
  return false;
}

// Cheap necessary condition for two fours in line d: both run ends exist and
// are four-making points already.
bool LineDoubleFourPossible(int x, int y, int d) {
  int ax, ay, bx, by;
  if (!RunEnd(x, y, d, +1, &ax, &ay) || !RunEnd(x, y, d, -1, &bx, &by)) return false;
  return BlackCode(d, ax, ay) >= SHAPE_FOUR && BlackCode(d, bx, by) >= SHAPE_FOUR;
}

// The line shapes the test's make and unmake of one stone can touch. The
// pair keeps only cells, line words and Black's shapes and restores the line
// words, but may leave a shape's free space or a corrected shape different,
// so the test puts these back by hand to leave the board exactly as it found
// it. Nothing else is touched.
constexpr int MAX_TOUCHED = 4 * (2 * 5 + 1);

struct Snapshot {
  int count;
  int8_t dir[MAX_TOUCHED];
  int8_t px[MAX_TOUCHED];
  int8_t py[MAX_TOUCHED];
  LineShape shape[MAX_TOUCHED];
  int32_t cell;
};

void TakeSnapshot(int x, int y, Snapshot* s) {
  const PatternBoard& b = Board;
  const int h = halfWindow;
  int c = 0;
  for (int d = 0; d < 4; ++d) {
    for (int k = -h; k <= h; ++k) {
      const int qx = x + k * DX[d];
      const int qy = y + k * DY[d];
      if (!onBoard(qx, qy)) continue;
      s->dir[c] = static_cast<int8_t>(d);
      s->px[c] = static_cast<int8_t>(qx);
      s->py[c] = static_cast<int8_t>(qy);
      s->shape[c] = b.lineShape[d][qx][qy];
      ++c;
    }
  }
  s->count = c;
  s->cell = b.cells[x][y];
}

void RestoreSnapshot(int x, int y, const Snapshot& s) {
  PatternBoard& b = Board;
  for (int i = 0; i < s.count; ++i) b.lineShape[s.dir[i]][s.px[i]][s.py[i]] = s.shape[i];
  // A BLOCKED mark reads as empty to the lines; unmake would leave EMPTY.
  b.cells[x][y] = s.cell;
}

}  // namespace

bool IsForbidden(int x, int y) {
  int code[4];
  int first = -1;
  int last = -1;
  int n = 0;
  bool overline = false;
  for (int d = 0; d < 4; ++d) {
    code[d] = BlackCode(d, x, y);
    if (code[d] == SHAPE_FIVE) return false;  // a five is never forbidden
    if (code[d] == SHAPE_OVERLINE) {
      overline = true;
    } else if (IsThree(code[d]) || IsFour(code[d])) {
      ++n;
      if (first < 0) first = d;
      last = d;
    }
  }
  if (overline) return true;
  if (n == 0) return false;

  // Decisions from the codes alone.
  if (n == 1) {
    const int c = code[first];
    if (IsThree(c) || c == SHAPE_OPEN_FOUR) return false;
    if (!LineDoubleFourPossible(x, y, first)) return false;
  } else if (n == 2) {
    const bool firstThree = IsThree(code[first]);
    const bool lastThree = IsThree(code[last]);
    if (firstThree != lastThree) {
      const int fourDir = firstThree ? last : first;
      if (!LineDoubleFourPossible(x, y, fourDir)) return false;
    }
  }

  Snapshot saved;
  TakeSnapshot(x, y, &saved);
  makeMoveBlackShapes(x, y);

  int threes = 0;
  int fours = 0;
  int ex, ey;
  for (int d = 0; d < 4; ++d) {
    const int c = code[d];
    if (IsThree(c)) {
      if (RunEnd(x, y, d, +1, &ex, &ey) && BlackCode(d, ex, ey) == SHAPE_OPEN_FOUR && !IsForbidden(ex, ey)) {
        ++threes;
      } else if (RunEnd(x, y, d, -1, &ex, &ey) && BlackCode(d, ex, ey) == SHAPE_OPEN_FOUR &&
                 !IsForbidden(ex, ey)) {
        ++threes;
      }
    } else if (IsFour(c)) {
      bool finished = false;
      if (RunEnd(x, y, d, +1, &ex, &ey) && BlackCode(d, ex, ey) == SHAPE_FIVE) {
        ++fours;
        finished = c == SHAPE_OPEN_FOUR;  // an open four counts once
      }
      if (!finished && RunEnd(x, y, d, -1, &ex, &ey) && BlackCode(d, ex, ey) == SHAPE_FIVE) ++fours;
    }
  }

  unmakeMoveBlackShapes(x, y);
  RestoreSnapshot(x, y, saved);
  return threes >= 2 || fours >= 2;
}
