// The worker thread that runs each think, the start and done signals that
// hand a think to it and report its end, and the start/stop sequences of the
// command handlers. One mutex guards the signals and the deferred
// sxshowforbid requests, so a request can never be lost between the end of a
// think and the done signal. The worker searches on a copy of the game board
// that it hands back before the done signal.
#include "shell/worker.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "board/pattern_board.h"
#include "driver/think.h"
#include "output.h"
#include "search/thread_start.h"
#include "shell/game_record.h"

namespace {

std::mutex SignalLock;
std::condition_variable SignalChanged;
bool StartSignal = false;     // auto-reset: cleared by the wait that takes it
bool DoneSignal = true;       // manual-reset: set while the worker is idle
int PendingForbidLists = 0;   // sxshowforbid requests that arrived during a think
// The game's board and the depth of its last think: the protocol thread's.
// The worker thinks on its own copies, taken at the start of a think and
// handed back before the done signal.
PatternBoard* GameBoard = nullptr;
int32_t* GameDepth = nullptr;

void WorkerLoop() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(SignalLock);
      SignalChanged.wait(lock, [] { return StartSignal; });
      StartSignal = false;
    }
    if (GameBoard != &Board) Board = *GameBoard;  // one board where the state is not per thread
    Search.RootDepth = *GameDepth;
    Think();
    // Answer the deferred requests after the move line; the board is still
    // the worker's until the done signal is set.
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(SignalLock);
        if (PendingForbidLists == 0) {
          if (GameBoard != &Board) *GameBoard = Board;
          *GameDepth = Search.RootDepth;
          DoneSignal = true;
          break;
        }
        PendingForbidLists--;
      }
      ShowForbidden();
    }
    SignalChanged.notify_all();
  }
}

}  // namespace

void StartWorker() {
  GameBoard = &Board;
  GameDepth = &Search.RootDepth;
  // Never joined: the process ends from the main thread. Without a thread to
  // think on the engine cannot play, and says so.
  try {
    StartDetachedThread(WorkerLoop);
  } catch (const std::system_error& e) {
    WriteReply("ERROR no thread for the search: %s", e.what());
    std::exit(1);
  }
}

void StartThinking() {
  StopFlag.store(0, std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> lock(SignalLock);
    DoneSignal = false;
    StartSignal = true;
  }
  SignalChanged.notify_all();
}

void StopThinking() {
  StopFlag.store(1, std::memory_order_relaxed);
  std::unique_lock<std::mutex> lock(SignalLock);
  SignalChanged.wait(lock, [] { return DoneSignal; });
}

void StopAndEnsureGame() {
  StopThinking();
  EnsureGame();
}

void RequestShowForbidden() {
  {
    std::lock_guard<std::mutex> lock(SignalLock);
    if (!DoneSignal) {
      PendingForbidLists++;
      return;
    }
  }
  // Idle: only the main thread starts thinks, so the board stays ours.
  ShowForbidden();
}

void WaitUntilIdle() {
  std::unique_lock<std::mutex> lock(SignalLock);
  SignalChanged.wait(lock, [] { return DoneSignal; });
}
