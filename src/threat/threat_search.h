// Threat-space search: forced wins by continuous fours.
#pragma once

// WIN_SCORE + h when the side to move wins at once, else 0.
int ImmediateWin(int h, int side);
// > 0 proven win for the side to move, 0 nothing proven, < 0 proven loss.
int ThreatSearch(int remaining, int side, int attack, int ply);
