// Threat-point lists: the point sets of the pattern board written out as
// move-list records in fixed order (rows by x, then y), and the per-ply buffers.
#pragma once
#include "board/pattern_board.h"
#include "eval/thread_state.h"
#include "types.h"


// Writes the members of a set (x, y only); returns the number written.
int ListPointSet(MoveEntry* out, const PointSet& set);
int ListFivePoints(MoveEntry* out, int side);
int ListFourPoints(MoveEntry* out, int side);
int ListOpenFourPoints(MoveEntry* out, int side);
int ListThreePoints(MoveEntry* out, int side);
int ListHotPoints(MoveEntry* out, int cls, int side);

// Keeps, in order, the entries of list[0..n) whose cell is EMPTY; returns how
// many remain. The point sets do not see BLOCKED marks, so a list taken from
// them may name a marked point, where no stone may go.
int KeepEmptyPoints(MoveEntry* list, int n);

// First member of a set (smallest x, then y); false when empty.
bool FirstPoint(const PointSet& set, int* x, int* y);
