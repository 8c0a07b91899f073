// Threads started by the engine: they run, and their stacks have room for
// deep calls beside the per-thread search state, whatever the default.
#include "search/thread_start.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "board/pattern_board.h"

namespace {

// Touches about levels * 64 KB of stack.
int DeepCall(int levels) {
  volatile char frame[64 * 1024];
  frame[0] = static_cast<char>(levels);
  frame[sizeof frame - 1] = static_cast<char>(levels);
  if (levels == 0) return frame[0];
  return DeepCall(levels - 1) + frame[sizeof frame - 1];
}

TEST(ThreadStart, ThreadsRunWithRoomForDeepCalls) {
  // 2 MB of calls: more than a default stack leaves beside about 7 MB of
  // thread-local search state under an 8 MB limit. Two threads, each its own.
  std::mutex lock;
  std::condition_variable changed;
  int done = 0, sum = 0;
  for (int t = 0; t < 2; t++) {
    StartDetachedThread([&] {
      const int v = DeepCall(32);
      std::lock_guard<std::mutex> hold(lock);
      sum += v;
      done++;
      changed.notify_all();
    });
  }
  std::unique_lock<std::mutex> hold(lock);
  changed.wait(hold, [&] { return done == 2; });
  EXPECT_EQ(sum, 2 * (32 * 33 / 2));
}

TEST(ThreadStart, StackCoversTheThreadLocalState) {
  // The board is thread-local: using it here puts it in this program.
  Board.cells[0][0] = EMPTY;
#if defined(__linux__)
  EXPECT_GE(ThreadStackBytes(THREAD_CALL_STACK_BYTES), THREAD_CALL_STACK_BYTES + sizeof(PatternBoard));
#elif defined(_WIN32)
  EXPECT_EQ(ThreadStackBytes(THREAD_CALL_STACK_BYTES), 0u);
#else
  EXPECT_GE(ThreadStackBytes(THREAD_CALL_STACK_BYTES), THREAD_CALL_STACK_BYTES);
#endif
}

}  // namespace
