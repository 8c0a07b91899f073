// The search clock and the limit test shared by the threat search and the
// main search.
#include "search/control.h"

#include <chrono>

#include "search/parallel.h"

namespace {
// Taken during static initialisation, before main runs.
const std::chrono::steady_clock::time_point ProcessStart = std::chrono::steady_clock::now();
}  // namespace

int64_t NowMs() {
  const auto elapsed = std::chrono::steady_clock::now() - ProcessStart;
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

uint64_t TotalNodes() { return MainSearchThread ? Search.NodeCounter + HelperNodes() : Search.NodeCounter; }

bool SearchLimitReached() {
  if (SearchStopRequested()) return true;
  if (!MainSearchThread) return HelperMustStop();
  if (HelperWinPosted()) return true;  // the move is found
  const int32_t maxNode = Limits.maxNode;
  if (maxNode == -1) return false;  // think until stopped
  if (static_cast<int64_t>(TotalNodes() / 1024) > static_cast<int64_t>(maxNode)) return true;
  return NowMs() + 30 - SearchStart >= TimeBudget;
}
