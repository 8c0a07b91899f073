// TEMPORARY STUB: replaced by the real searches.
#include <chrono>
#include "search/control.h"
#include "search/search.h"
#include "threat/threat_search.h"
// Only the clock computes anything: whole milliseconds on a steady clock since its own first call.
// The limit check reports a stop at once, and the searches return 0.
int64_t NowMs() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}
bool SearchLimitReached() { return true; }
int ImmediateWin(int, int) { return 0; }
int ThreatSearch(int, int, int, int) { return 0; }
int SearchNode(int, int, int, int, int) { return 0; }
void ClearSearchState() {}
