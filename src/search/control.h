// Search control and statistics shared by the threat search, the main search
// and the driver: counters, limits, the abort flag and the clock.
#pragma once
#include <cstdint>

inline uint64_t NodeCounter = 0;
inline uint64_t ThreatNodeCounter = 0;
inline uint64_t InteriorNodeCount = 0;
inline double SearchedMoveTotal = 0;
inline int32_t LowestRemainingDepth = 0;
inline int32_t AbortFlag = 0;
inline int32_t TimeBudget = 0;   // ms for this think
inline int64_t SearchStart = 0;  // clock at the start of the search phase; elapsed ms afterwards
inline int32_t RootDepth = 0;

// Milliseconds of wall time since process start.
int64_t NowMs();

// The limit test made every 1024 nodes by both searches: true when the
// search must stop (node limit, time budget less 30 ms, or the stop flag;
// with max_node -1 only the stop flag).
bool SearchLimitReached();
