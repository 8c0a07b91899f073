// TEMPORARY STUB: replaced by the real deepening and reports.
#include "driver/deepen.h"
#include "driver/report.h"
void DeepenSearch(int, int) {}
void WriteIterationLine(int, int, bool) {}
void WriteThinkReport() {}
