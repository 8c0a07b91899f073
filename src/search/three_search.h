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

// Empties this thread's table of the search (at the start of a game, or
// when the board was set up anew).
void ClearThreeSearchTable();

// What the timed search allows the search: threats of three a search may
// make, the positions of the test of a root move, and of the look for its
// own win at the root.
constexpr int THREE_SEARCH_ATTACKS = 20;
constexpr int64_t ROOT_REPLY_BUDGET = 50000;
constexpr int64_t ROOT_THREE_BUDGET = 300000;

// The side to move's win by threats of three within a budget (its value as
// above). A position tried before with the same or a larger budget and no
// win found is not searched again.
int ThreeThreatAt(int depth, int side, int64_t budget);

// The timed search's test of a root move: after side's stone on (x, y), the
// opponent's win by threats of three, for the opponent to move at `depth`,
// within ROOT_REPLY_BUDGET.
int ThreeThreatReply(int depth, int x, int y, int side);
