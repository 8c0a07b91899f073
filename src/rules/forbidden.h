// Renju forbidden points for Black: overline, double four, double three.
#pragma once

// True when the empty point (x, y) is forbidden for Black. The board must be
// built for Renju; it is left exactly as it was.
bool IsForbidden(int x, int y);
