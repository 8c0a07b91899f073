// The referee of engine-against-engine tests: a plain board with its own
// checks of fives, overlines and the Renju forbidden points, written apart
// from the engine's code so that the two can be compared.
#pragma once

enum { REF_EMPTY = 0, REF_BLACK = 1, REF_WHITE = 2 };
enum { REF_FREESTYLE = 0, REF_STANDARD = 1, REF_RENJU = 2 };

constexpr int DIR_X[4] = {0, 1, -1, 1};
constexpr int DIR_Y[4] = {1, 0, 1, 1};

// The referee's board and its independent rule checks.
struct RefBoard {
  int n = 15;
  int cell[20][20] = {};

  bool On(int x, int y) const { return x >= 0 && y >= 0 && x < n && y < n; }
  int At(int x, int y) const { return On(x, y) ? cell[x][y] : -1; }

  // Length of the run of `side` through (x, y) in direction d (the point
  // itself counted as a stone of side).
  int Run(int x, int y, int d, int side) const {
    int len = 1;
    for (int k = 1; At(x + k * DIR_X[d], y + k * DIR_Y[d]) == side; k++) len++;
    for (int k = 1; At(x - k * DIR_X[d], y - k * DIR_Y[d]) == side; k++) len++;
    return len;
  }

  bool ExactFive(int x, int y, int side) const {
    for (int d = 0; d < 4; d++)
      if (Run(x, y, d, side) == 5) return true;
    return false;
  }
  bool FiveOrMore(int x, int y, int side) const {
    for (int d = 0; d < 4; d++)
      if (Run(x, y, d, side) >= 5) return true;
    return false;
  }

  // Does the stone just placed at (x, y) win?
  bool Wins(int x, int y, int side, int rule) const {
    if (rule == REF_FREESTYLE) return FiveOrMore(x, y, side);
    if (rule == REF_STANDARD) return ExactFive(x, y, side);
    return side == REF_WHITE ? FiveOrMore(x, y, side) : ExactFive(x, y, side);
  }

  // Black's five-completion points on the line d through the Black stone at
  // (x, y) whose five includes (x, y); returns their count, offsets in k[].
  int FivePointsOnLine(int x, int y, int d, int k[8]) {
    int count = 0;
    for (int o = -4; o <= 4; o++) {
      if (o == 0) continue;
      const int qx = x + o * DIR_X[d], qy = y + o * DIR_Y[d];
      if (At(qx, qy) != REF_EMPTY) continue;
      cell[qx][qy] = REF_BLACK;
      // The run through q must be exactly five and reach (x, y).
      bool five = Run(qx, qy, d, REF_BLACK) == 5 && Run(x, y, d, REF_BLACK) == 5;
      cell[qx][qy] = REF_EMPTY;
      if (five) k[count++] = o;
    }
    return count;
  }

  // Fours through the Black stone at (x, y) in direction d: 0, 1 or 2 (two
  // when one line holds two separate fours, as in X.XXX.X).
  int FoursOnLine(int x, int y, int d) {
    int k[8];
    const int c = FivePointsOnLine(x, y, d, k);
    if (c == 0) return 0;
    if (c == 2 && k[1] - k[0] == 5) return 1;  // a straight four
    return c >= 2 ? 2 : 1;
  }

  // A straight four (.XXXX. with both ends giving exactly five) through the
  // Black stone at (x, y) in direction d.
  bool StraightFour(int x, int y, int d) {
    int k[8];
    return FivePointsOnLine(x, y, d, k) == 2 && k[1] - k[0] == 5;
  }

  // A real three through the Black stone at (x, y) in direction d: some
  // empty point of the line, not itself forbidden, makes a straight four.
  bool ThreeOnLine(int x, int y, int d, int depth) {
    for (int o = -4; o <= 4; o++) {
      if (o == 0) continue;
      const int qx = x + o * DIR_X[d], qy = y + o * DIR_Y[d];
      if (At(qx, qy) != REF_EMPTY) continue;
      cell[qx][qy] = REF_BLACK;
      bool straight = StraightFour(x, y, d);
      cell[qx][qy] = REF_EMPTY;
      if (straight && !Forbidden(qx, qy, depth + 1)) return true;
    }
    return false;
  }

  // Renju: the empty point (x, y) is forbidden for Black (overline, double
  // four or double three, unless the move makes an exact five).
  bool Forbidden(int x, int y, int depth = 0) {
    if (depth > 4) return false;
    cell[x][y] = REF_BLACK;
    bool forbidden = false;
    if (!ExactFive(x, y, REF_BLACK)) {
      int fours = 0, threes = 0;
      bool overline = false;
      for (int d = 0; d < 4; d++) {
        if (Run(x, y, d, REF_BLACK) >= 6) overline = true;
        const int f = FoursOnLine(x, y, d);
        fours += f;
        if (f == 0 && ThreeOnLine(x, y, d, depth)) threes++;
      }
      forbidden = overline || fours >= 2 || threes >= 2;
    }
    cell[x][y] = REF_EMPTY;
    return forbidden;
  }
};
