// Renju forbidden points for Black: overline, double four, double three.
#pragma once

#include "board/pattern_board.h"

// True when the empty point (x, y) is forbidden for Black. The board must be
// built for Renju; it is left exactly as it was.
bool IsForbidden(int x, int y);

// True when side may not play the empty point (x, y) under the rule in force:
// a point forbidden to Black under Renju.
inline bool ForbiddenFor(int x, int y, int side) { return Rule == RULE_RENJU && side == BLACK && IsForbidden(x, y); }
