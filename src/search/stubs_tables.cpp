// TEMPORARY STUB: replaced by the real tables.
#include "search/trans_table.h"
#include "threat/threat_table.h"
// Nothing is kept: probes report no entry and leave their output pointers unwritten, stores drop
// their data, and resizing reports success.
int ThreatProbe(int, int, int, uint64_t, int*, int*) { return NO_ENTRY; }
void ThreatStore(int, int, int, int, int, int) {}
int TransProbe(int, int, int, int, int*, int*, int) { return NO_ENTRY; }
void TransStore(int, int, int, int, Point, Point, Point) {}
bool ResizeTables() { return true; }
void ClearTables() {}
