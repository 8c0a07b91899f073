// The worker of the WebAssembly build, used instead of the console engine's
// worker thread: one thread only, so a think runs inline in the command that
// starts it. The page's relay (see engine_boot.js) stops a running think by
// writing the stop flag in the shared memory, and counts the stopping command
// lines it has queued but not yet handed over, so that a think started while
// such a line waits is stopped at once, as the console engine's would be.
#include <emscripten.h>

#include "driver/think.h"
#include "shell/game_record.h"
#include "shell/worker.h"

// Stopping lines the relay holds for the engine (0 outside a browser).
EM_JS(int, PendingStopLines, (), {
  return typeof sorvexPendingStops === 'function' ? sorvexPendingStops() : 0;
});

// Where the relay writes a stop request: the flag that the searches poll.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t SorvexStopFlagAddress() {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(&StopFlag));
}

void StartWorker() {}

void StartThinking() {
  StopFlag.store(0);
  // The relay raises its count before the flag, so a line queued meanwhile
  // either shows here or raises the flag after this store.
  if (PendingStopLines() > 0) StopFlag.store(1);
  Think();
}

// Idle whenever a command runs: there is no think to wait for.
void StopThinking() { StopFlag.store(1); }

void StopAndEnsureGame() {
  StopThinking();
  EnsureGame();
}

void RequestShowForbidden() { ShowForbidden(); }
