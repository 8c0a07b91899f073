// What one search thread owns besides its board: the counters, the abort
// flag, the per-ply buffers and stamps of both searches. Every thread has its
// own, in thread-local storage. The Windows build is compiled with Clang,
// whose native TLS leaves a search thread as fast as plain static storage
// (MinGW's g++ emulates TLS with a call per access, at a third of the
// search's speed). It is one object so that a function reaches all of it
// through one thread-local address.
#pragma once
#include <cstdint>

#include "types.h"

// All members start at zero (no initialisers), so on Linux a thread's copy is
// zero-filled memory rather than an image to copy. Windows copies the image,
// zeros and all, which is why the .exe holds some 5 MB of them.
struct SearchThreadState {
  uint64_t NodeCounter;
  uint64_t ThreatNodeCounter;
  uint64_t InteriorNodeCount;
  double SearchedMoveTotal;
  int32_t LowestRemainingDepth;
  int32_t AbortFlag;
  int32_t RootDepth;
  int32_t OnlyMoveFlag;
  // 0 on the driving thread; on a helper, the seed of the small changes to
  // its move order that send it down other lines first.
  int32_t OrderSeed;
  uint64_t SlotCounter[MAX_PLY];
  // The timed search's static evaluation kept by ply slot for its cuts, or
  // NO_VALUE where the node on the current line kept none.
  int32_t CutEval[MAX_PLY];
  // Row p: entry 0's score is the length L, entries 1..L the variation.
  MoveEntry PvTable[MAX_PLY][MAX_PLY];
  uint64_t VisitStamp[MAX_PLY][MAX_SIZE][MAX_SIZE];
};

inline thread_local SearchThreadState Search;
