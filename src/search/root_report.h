// Progress lines of the root node for a graphical interface ("MESSAGE
// REALTIME ..."): the move being searched, finished moves, the best move and
// its value, losing moves and the principal variation.
#pragma once

#include "types.h"

// True when the root of this iteration writes its progress lines.
bool RootReportsOn();

// Before root move list[index] is made. noBestYet: no root move completed yet.
void ReportBeforeMove(const MoveEntry* list, int count, int index, int phase, bool noBestYet);
// After the move has been taken back (also when the search was aborted).
void ReportMoveDone(int x, int y);
// The move's value is known: a new best value and a losing move are shown.
void ReportMoveResult(int x, int y, int value, int bestValueSoFar);
// Row 0 of the PvTable, in board notation.
void ReportPrincipalVariation();
// Every searched root move loses: the untaken points near stones lose too.
void ReportLostRoot();
