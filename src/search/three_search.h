// Wins by continuous threats of threes and fours: the attacker plays fours
// and moves that make an open three, the defender every block of a four and
// every defence of a three (its own fours among them). The search of
// continuous fours decides each position on the way, and a table of the
// search's own keeps what it proved and what it could not.
#pragma once
#include <cstdint>

#include "types.h"

struct ThreeSearchResult {
  int value;    // > 0: a proven win for the side to move, in the form the
                // search of continuous fours returns; 0: nothing proven
  Point move;   // the first move of the win, when there is one
};

// `depth` is the calling node's (the search of continuous fours writes its
// lists from that node's slot on), `attacks` bounds the attacker's threats of
// three and `nodeBudget` the positions one call visits.
ThreeSearchResult ThreeSearch(int depth, int side, int attacks, int64_t nodeBudget);

// Memory each search thread keeps for this search: its table and lists.
uint64_t ThreeSearchThreadBytes();

// Empties this thread's table of the search. A search empties it itself when
// the main tables were emptied (a new game, new sizes) since it was filled.
void ClearThreeSearchTable();

// The timed search's look for a win of its own at the root: the threats of
// three it may make, and the positions it may visit. The thread that drives
// the search looks between its iterations, so its look takes time from them
// and stays small (most of the wins it finds take fewer positions than that,
// and a look that finds none uses up its whole budget); the first helper
// looks beside the iterations and may go much further.
constexpr int ROOT_THREE_ATTACKS = 20;
constexpr int64_t ROOT_THREE_BUDGET = 30000;
constexpr int64_t HELPER_THREE_BUDGET = 1000000;

// That look, from the root at Search.RootDepth, within `budget` positions: a
// win whose first move may be played (empty, not marked), or value 0 and no
// move. Stopped by a limit, it leaves Search.AbortFlag set.
ThreeSearchResult RootThreeWin(int side, int64_t budget);
