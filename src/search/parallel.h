// The parallel search: helper threads that search the driving thread's root
// on boards of their own at depths and in orders of their own, sharing the
// two search tables, so that the driving thread's deepening finds its
// entries ready.
#pragma once
#include <cstddef>
#include <cstdint>

#include "search/three_search.h"
#include "types.h"

// One in a build without threads, which searches on the calling thread alone.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr int MAX_SEARCH_THREADS = 1;
#else
constexpr int MAX_SEARCH_THREADS = 64;
#endif

// The number of search threads a request for `requested` gets: 1..MAX_SEARCH_THREADS.
inline int SearchThreadsFor(int requested) {
  return requested < 1 ? 1 : (requested > MAX_SEARCH_THREADS ? MAX_SEARCH_THREADS : requested);
}

// The number of search threads for the next searches, the driving thread
// included (clamped to 1..MAX_SEARCH_THREADS). Helper threads are created the first time
// they are needed and kept for later searches. Not while helpers run.
void SetSearchThreads(int count);
int SearchThreads();

// Which search the helpers run: the staged search, the same with the timed
// search's static cuts, or the principal-variation search.
enum SearchMode : int { SEARCH_MODE_STAGED = 0, SEARCH_MODE_PVS = 1, SEARCH_MODE_CUTS = 2 };

// Starts the helpers on this thread's board with side to move; nothing
// happens with one search thread. With `look`, the first helper looks for a
// win by threats of three at the root (as the timed search's own look does)
// before it deepens, and posts the win it finds.
void StartHelpers(int side, SearchMode mode = SEARCH_MODE_STAGED, bool look = false);
// Ends the helpers' search, waits until every helper is idle and adds their
// node, threat-node, interior-node and move counts to this thread's.
void StopHelpers();

// The driving thread starts the iteration of this depth.
void AnnounceIteration(int depth);

// Node counts the helpers have published during the current search.
uint64_t HelperNodes();
// On a helper: publishes its node count; true when its search must end.
bool HelperMustStop();

// True once the first helper's look has posted a win: the driving thread's
// search then stops, since the move is found.
bool HelperWinPosted();
// Takes the posted win, if any, into *win and clears it; for the driving
// thread once the helpers are stopped.
bool TakeHelperWin(ThreeSearchResult* win);
