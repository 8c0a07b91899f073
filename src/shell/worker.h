// The worker thread that runs each think, its start and done signals, the
// stop flag, and the start/stop sequences the command handlers use.
#pragma once
#include <atomic>
#include <cstdint>

// Above 0 asks a running search to stop; polled every 1024 nodes.
inline std::atomic<int32_t> StopFlag{0};

inline int32_t StopRequested() { return StopFlag.load(std::memory_order_relaxed); }

void StartWorker();
void StartThinking();
void StopThinking();
// The pre-move sequence: stop and wait; start the default 20x20 game if no
// size was ever accepted.
void StopAndEnsureGame();
// sxshowforbid: answered at once when idle, else written by the worker right
// after the think's move line.
void RequestShowForbidden();
// Waits until the worker is idle without asking a running think to stop.
void WaitUntilIdle();
