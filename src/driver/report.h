// Analysis lines: per-iteration DETAIL lines, the summary, the best line and
// the block line.
#pragma once

// After an accepted iteration of depth d with value v (starred when abandoned).
void WriteIterationLine(int d, int v, bool starred);
// Summary, best line and block line of a think, before its move.
void WriteThinkReport();
