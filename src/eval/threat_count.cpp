// Threat neighbourhood count for move ordering: five and open-four points of
// one side in the NeighbourStar of a point.
#include "eval/threat_count.h"

int ThreatNeighbourCount(int x, int y, int side) { return StarThreatCount(x, y, side, nullptr); }
