// bench: searches a fixed set of positions (openings, middle games, tactics;
// all three rules) to a fixed node budget with no time limit, and prints the
// move and node count of each, the total node count (a signature that
// changes only when the search changes) and the speed, by the wall clock
// and by the process CPU time (steadier on a busy machine).
// Usage: bench [max_node] [threads] [depth] [search_mode]
//   max_node in units of 1024 nodes of all threads (default 1000), threads
//   1..64 (default 1); a depth above 0 searches every position to that depth
//   with no node limit instead; search_mode as INFO search_mode: 0 the
//   staged search (the default), 1 the timed search (the staged node search
//   with static cuts, under the time manager), 2 the principal-variation
//   search. The node counts are signatures: bench/expected-nodes (mode 0),
//   bench/expected-nodes-timed (mode 1) and bench/expected-nodes-pvs (mode 2).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "board/pattern_board.h"
#include "driver/deepen.h"
#include "driver/pvs_deepen.h"
#include "driver/table_setup.h"
#include "driver/think.h"
#include "positions.h"
#include "search/control.h"
#include "search/parallel.h"
#include "search/table_memory.h"
#include "search/trans_table.h"
#include "shell/game_record.h"
#include "shell/settings.h"

namespace {

// Writes one byte of every page of a table (its zero back), so that the
// first position does not pay for bringing the memory in. Where the tables
// move onto 2 MB pages that move has done it already; elsewhere (Windows)
// this does.
template <typename Bucket, size_t K>
void TouchPages(Bucket* (&tables)[K], uint64_t buckets) {
  for (Bucket* t : tables) {
    if (t == nullptr) continue;
    volatile unsigned char* bytes = reinterpret_cast<volatile unsigned char*>(t);
    const uint64_t size = buckets * sizeof(Bucket);
    for (uint64_t i = 0; i < size; i += 4096) bytes[i] = bytes[i];
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int maxNode = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int threads = argc > 2 ? std::atoi(argv[2]) : 1;
  const int depth = argc > 3 ? std::atoi(argv[3]) : 0;
  const int mode = argc > 4 ? std::atoi(argv[4]) : 0;
  Settings.search_mode.store(mode == 1 || mode == 2 ? mode : 0);
  Settings.max_node.store(depth > 0 ? 2000000000 : maxNode);
  if (depth > 0) Settings.max_depth.store(depth);
  Settings.thread_num.store(threads);
  Settings.timeout_turn.store(1000000000);
  Settings.time_left.store(1000000000);
  Settings.show_detail.store(0);  // no analysis lines from the searches
  ClearBlockTable();

  // Tables at the engine's default size, moved onto 2 MB pages and brought
  // into memory before the first position (a playing engine does that
  // between its moves).
  SetUpTables(Get(Settings.hash_size), Get(Settings.max_memory), Get(Settings.thread_num));
  PromoteTablesNow();
  TouchPages(TransTable, TransIndexMask + 1);
  TouchPages(ThreatTable, ThreatIndexMask + 1);

  std::printf("%-20s %-5s %7s %12s %8s %7s\n", "position", "depth", "move", "nodes", "ms", "value");
  unsigned long long totalNodes = 0;
  long long totalMs = 0;
  double cpuSeconds = 0;
  for (const BenchPosition& pos : POSITIONS) {
    BoardWidth = BoardHeight = BoardSize = pos.size;
    Settings.rule.store(pos.rule);
    if (!LoadMoves(pos.moves, pos.size)) {
      std::printf("bad position: %s\n", pos.name);
      return 1;
    }
    BuiltRule = -1;
    FirstBuildPending = false;
    RebuildPatternBoard();  // tables cleared: every position starts alike

    const int side = (GameRecord.count % 2) + 1;
    ResetThinkStatistics();
    TimeBudget = 1000000000;
    const int fallback = PrepareSearch(side);
    const int64_t start = NowMs();
    const std::clock_t cpuStart = std::clock();
    DeepenSelectedSearch(side, fallback);
    cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const int64_t ms = NowMs() - start;

    totalNodes += Search.NodeCounter;
    totalMs += ms;
    char move[16];
    std::snprintf(move, sizeof move, "%d,%d", BestMove.x, BestMove.y);
    std::printf("%-20s %-5d %7s %12llu %8lld %7d\n", pos.name, Search.RootDepth, move,
                static_cast<unsigned long long>(Search.NodeCounter), static_cast<long long>(ms), LastResult);
  }
  std::printf("total nodes: %llu\n", totalNodes);
  std::printf("nodes/s: %llu\n", totalMs > 0 ? totalNodes * 1000ull / static_cast<unsigned long long>(totalMs) : 0ull);
  std::printf("nodes/s cpu: %llu\n", cpuSeconds > 0 ? static_cast<unsigned long long>(totalNodes / cpuSeconds) : 0ull);
  std::printf("threads: %d  time: %lld ms  cpu: %.0f ms\n", SearchThreads(), totalMs, 1000 * cpuSeconds);
  return 0;
}
