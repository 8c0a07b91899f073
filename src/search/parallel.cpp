// Helper threads of the parallel search. Each helper copies the root board
// the driving thread left, then deepens on its own, at or one beyond the
// driving thread's iteration and with a move order of its own,
// until the driving thread ends the search. Their results reach the driving
// thread through the shared tables, and a win by threats of three that the
// first helper may look for through the pool.
#include "search/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "board/pattern_board.h"
#include "search/control.h"
#include "search/pvs_search.h"
#include "search/pvs_state.h"
#include "search/search.h"
#include "search/thread_start.h"
#include "search/three_search.h"

namespace {

struct HelperTotals {
  uint64_t nodes = 0;
  uint64_t threatNodes = 0;
  uint64_t interiorNodes = 0;
  double searchedMoves = 0;
};

// Shared by the driving thread and the helpers. Allocated once and never
// freed, so that no destructor runs while a helper still waits on it.
struct Pool {
  std::mutex lock;
  std::condition_variable start;  // a new search for the helpers
  std::condition_variable idle;   // the last helper of a search is done
  int created = 0;                // helper threads that exist (indexes 1..created)
  int threads = 1;                // search threads for the next search, the driving one included
  uint64_t generation = 0;        // counts the searches started
  int active = 1;                 // search threads of the current search
  int running = 0;                // helpers of the current search not yet done
  int side = BLACK;
  SearchMode mode = SEARCH_MODE_STAGED;
  bool look = false;              // the first helper looks for a win by threats of three
  PatternBoard root;              // the position every helper starts from
  HelperTotals totals[MAX_SEARCH_THREADS];
  std::atomic<bool> stop{false};
  std::atomic<int> published{0};  // helpers whose counts HelperNodes adds up
  std::atomic<int> mainDepth{0};  // the iteration the driving thread is in
  std::atomic<bool> won{false};   // the look's win is posted in `win`
  ThreeSearchResult win{0, NO_POINT};
  std::atomic<uint64_t> nodes[MAX_SEARCH_THREADS] = {};
};

Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

thread_local int HelperIndex = 0;

// The first helper's look at the root, at the depth of the driving thread's
// first iteration; a win is posted only when its first move may be played.
void HelperLook(Pool& pool, int side) {
  Search.RootDepth = 1;
  const ThreeSearchResult t = RootThreeWin(side, HELPER_THREE_BUDGET);
  if (t.value <= 0) return;
  pool.win = t;
  pool.won.store(true, std::memory_order_release);
}

// Helpers never search below the driving thread's iteration, and the odd
// ones one depth beyond it, so that its next iteration finds their entries.
void HelperDeepen(Pool& pool, int index, int side, SearchMode mode) {
  if (mode == SEARCH_MODE_PVS) PvsNewSearch();
  const int deepest = mode == SEARCH_MODE_PVS ? PVS_MAX_PLY - 8 : MAX_ITERATION_DEPTH;
  for (int d = 1; d <= deepest; d++) {
    if (pool.stop.load(std::memory_order_relaxed)) return;
    const int lead = pool.mainDepth.load(std::memory_order_relaxed) + (index & 1);
    if (d < lead) d = lead;
    if (d > deepest) return;
    if (mode == SEARCH_MODE_PVS) {
      PvsSearchRoot(d, -ROOT_WINDOW, ROOT_WINDOW, side);
    } else {
      Search.RootDepth = d;
      Search.OnlyMoveFlag = 0;
      SearchNodeCutsIf(mode == SEARCH_MODE_CUTS, d, -ROOT_WINDOW, ROOT_WINDOW, side, 0);
    }
    if (Search.AbortFlag) return;
  }
}

// seen: the search that was current when the helper was created.
void HelperLoop(int index, uint64_t seen) {
  MainSearchThread = false;
  HelperIndex = index;
  Search.OrderSeed = index;
  Pool& pool = ThePool();
  for (;;) {
    int side;
    SearchMode mode;
    bool look;
    {
      std::unique_lock<std::mutex> lock(pool.lock);
      pool.start.wait(lock, [&] { return pool.generation != seen && index < pool.active; });
      seen = pool.generation;
      side = pool.side;
      mode = pool.mode;
      look = pool.look && index == 1;
    }
    // The root stays as it is until every helper of this search is done.
    Board = pool.root;
    Search.NodeCounter = Search.ThreatNodeCounter = Search.InteriorNodeCount = 0;
    Search.SearchedMoveTotal = 0;
    Search.LowestRemainingDepth = 0;
    Search.AbortFlag = 0;
    BestMove = NO_POINT;
    if (look) HelperLook(pool, side);
    if (!Search.AbortFlag) HelperDeepen(pool, index, side, mode);
    std::lock_guard<std::mutex> lock(pool.lock);
    pool.totals[index] = {Search.NodeCounter, Search.ThreatNodeCounter, Search.InteriorNodeCount, Search.SearchedMoveTotal};
    pool.nodes[index].store(Search.NodeCounter, std::memory_order_relaxed);
    if (--pool.running == 0) pool.idle.notify_all();
  }
}

}  // namespace

void SetSearchThreads(int count) {
  count = SearchThreadsFor(count);
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.lock);
  // Never joined: the helpers wait for the next search until the process ends.
  // When no further thread can be had (a limit on threads or on the address
  // space), the search runs with the helpers there are.
  for (; pool.created < count - 1; pool.created++) {
    try {
      StartDetachedThread([index = pool.created + 1, generation = pool.generation] { HelperLoop(index, generation); });
    } catch (const std::system_error&) {
      break;
    }
  }
  pool.threads = std::min(count, pool.created + 1);
}

int SearchThreads() {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.lock);
  return pool.threads;
}

void StartHelpers(int side, SearchMode mode, bool look) {
  Pool& pool = ThePool();
  {
    std::lock_guard<std::mutex> lock(pool.lock);
    if (pool.threads <= 1) return;
    pool.root = Board;
    pool.side = side;
    pool.mode = mode;
    pool.look = look;
    pool.won.store(false, std::memory_order_relaxed);
    pool.stop.store(false, std::memory_order_relaxed);
    for (int i = 1; i < pool.threads; i++) pool.nodes[i].store(0, std::memory_order_relaxed);
    pool.published.store(pool.threads, std::memory_order_relaxed);
    pool.running = pool.threads - 1;
    pool.active = pool.threads;
    pool.generation++;
  }
  pool.start.notify_all();
}

void StopHelpers() {
  Pool& pool = ThePool();
  if (pool.published.load(std::memory_order_relaxed) == 0) return;  // no helpers searching
  pool.stop.store(true, std::memory_order_relaxed);
  std::unique_lock<std::mutex> lock(pool.lock);
  pool.idle.wait(lock, [&] { return pool.running == 0; });
  for (int i = 1; i < pool.active; i++) {
    const HelperTotals& t = pool.totals[i];
    Search.NodeCounter += t.nodes;
    Search.ThreatNodeCounter += t.threatNodes;
    Search.InteriorNodeCount += t.interiorNodes;
    Search.SearchedMoveTotal += t.searchedMoves;
  }
  pool.published.store(0, std::memory_order_relaxed);
}

uint64_t HelperNodes() {
  Pool& pool = ThePool();
  const int n = pool.published.load(std::memory_order_relaxed);
  uint64_t sum = 0;
  for (int i = 1; i < n; i++) sum += pool.nodes[i].load(std::memory_order_relaxed);
  return sum;
}

void AnnounceIteration(int depth) { ThePool().mainDepth.store(depth, std::memory_order_relaxed); }

bool HelperMustStop() {
  Pool& pool = ThePool();
  pool.nodes[HelperIndex].store(Search.NodeCounter, std::memory_order_relaxed);
  return pool.stop.load(std::memory_order_relaxed);
}

bool HelperWinPosted() { return ThePool().won.load(std::memory_order_acquire); }

bool TakeHelperWin(ThreeSearchResult* win) {
  Pool& pool = ThePool();
  if (!pool.won.load(std::memory_order_acquire)) return false;
  *win = pool.win;
  pool.won.store(false, std::memory_order_relaxed);
  return true;
}
