// TEMPORARY STUB: replaced by the real evaluation and rules.
#include "eval/evaluate.h"
#include "eval/threat_count.h"
#include "eval/threat_lists.h"
#include "rules/forbidden.h"
// Constant answers for the evaluation and rules interface: every list is empty with its buffer
// unwritten, and no board state is read.
int ListPointSet(MoveEntry*, const PointSet&) { return 0; }
int ListFivePoints(MoveEntry*, int) { return 0; }
int ListFourPoints(MoveEntry*, int) { return 0; }
int ListOpenFourPoints(MoveEntry*, int) { return 0; }
int ListThreePoints(MoveEntry*, int) { return 0; }
int ListHotPoints(MoveEntry*, int, int) { return 0; }
// Leaves *x and *y unset, so callers may read them only after true.
bool FirstPoint(const PointSet&, int*, int*) { return false; }
// Equal scores make PickFallbackMove's strict comparison keep the first such point scanned.
int Evaluate(int, int) { return 0; }
void ClearEvalState() {}
int ThreatNeighbourCount(int, int, int) { return 0; }
bool IsForbidden(int, int) { return false; }
