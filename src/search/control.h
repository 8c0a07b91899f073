// Search control shared by the threat search, the main search and the driver:
// the limits the driver hands the searches, the points they must not choose,
// each search thread's counters and abort flag, and the clock.
#pragma once
#include <atomic>
#include <cstdint>

#include "search/thread_state.h"
#include "types.h"

// What the searches are told before they start; written by the driver while
// no search thread runs and only read while they search.
struct SearchLimits {
  int32_t maxNode = 2000000000;  // in units of 1024 nodes of all threads; -1 thinks until stopped
  int32_t cautionFactor = 1;
  int32_t showDetail = 0;
  int32_t stoneCount = 0;  // stones on the board at the root
  // Above 0 asks every search thread to stop; polled every 1024 nodes.
  const std::atomic<int32_t>* stop = nullptr;
};
inline SearchLimits Limits;

inline bool SearchStopRequested() {
  return Limits.stop != nullptr && Limits.stop->load(std::memory_order_relaxed) > 0;
}

// Points the engine must not choose; changed by the protocol thread at any time.
inline std::atomic<int8_t> BlockTable[MAX_SIZE][MAX_SIZE];
inline bool IsBlocked(int x, int y) { return BlockTable[x][y].load(std::memory_order_relaxed) != 0; }

// False on the helper threads of a parallel search: they never report and
// leave the time and the node limit to the thread that drives the search.
inline thread_local bool MainSearchThread = true;

// Set by the driver for the thread that decides the move.
inline int32_t TimeBudget = 0;   // ms for this think
inline int64_t SearchStart = 0;  // clock at the start of the search phase; elapsed ms afterwards

// Milliseconds of wall time since process start.
int64_t NowMs();

// Nodes of this think on every search thread (this thread's exact count plus
// what the helpers last published).
uint64_t TotalNodes();

// The limit test made every 1024 nodes by both searches: true when the
// search must stop (node limit, time budget less 30 ms, the stop flag, or a
// win a helper's look posted; with max_node -1 only the last two). Helpers
// stop on the stop flag or when the driving thread ends the search.
bool SearchLimitReached();
