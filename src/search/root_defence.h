// The timed search's check of its root choice against the opponent's proven
// wins: after the move, can the opponent win at once, by continuous fours,
// or by threats of three? A completed iteration whose choice leaves such a
// win has that move taken out of the root's moves and is searched again
// without it. The list of moves taken out belongs to the thread whose root
// it is (the driving thread's; helpers search every move).
#pragma once
#include <cstdint>

#include "types.h"

// Each new choice of a completed iteration from this depth on is checked.
constexpr int DEFENCE_CHECK_DEPTH = 4;
// Positions the look for the opponent's win by threats of three may visit.
constexpr int64_t DEFENCE_CHECK_BUDGET = 200000;
// Root moves one think may take out; past them the position is most likely
// lost whatever is played.
constexpr int MAX_REFUTED_ROOT_MOVES = 6;

// True when `side`, having played `move` at the root (Search.RootDepth at
// least 1), leaves the opponent a proven win: a five, or a win by fours or by
// threats of three within `budget` positions. A move that makes a four of the
// side's own forces the answer and proves nothing (unless the opponent has a
// five to make first). A look stopped by a limit proves nothing: false, with
// Search.AbortFlag set.
bool OpponentWinsAfter(int side, Point move, int64_t budget);

// A short list of root moves, at most N, filled in order; zero-initialised
// it is empty.
template <int N>
struct RootMoveList {
  Point moves[N];
  int count;

  bool Has(int x, int y) const {
    for (int i = 0; i < count; i++)
      if (moves[i].x == x && moves[i].y == y) return true;
    return false;
  }
  bool Full() const { return count >= N; }
  void Add(Point p) {
    if (!Full()) moves[count++] = p;
  }
};

// The root moves the root node of this thread skips.
inline thread_local RootMoveList<MAX_REFUTED_ROOT_MOVES> RefutedRoot{};
