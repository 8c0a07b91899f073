// memory_report: for each max_memory value, in a fresh process, plays the
// first think of a game the way a manager opens one (timeout_turn 1000, a
// BOARD of 7,7 / 7,8 / 8,8), lets the tables settle between moves, thinks
// once more, and reports the table size chosen, the time from BOARD to the
// start of the search, the part of it spent setting up the tables, the depth
// the first think reached, and the process's peak resident memory.
// Usage: memory_report [max_memory ...]   (default 0 367001600 100000000 40000000)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "driver/deepen.h"
#include "driver/table_setup.h"
#include "driver/think.h"
#include "search/control.h"
#include "search/table_memory.h"
#include "search/trans_table.h"
#include "shell/game_record.h"
#include "shell/settings.h"

namespace {

double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// One think on the search path, as the think driver runs it.
int Think(int side) {
  ResetThinkStatistics();
  TimeBudget = Get(Settings.timeout_turn);
  const int fallback = PrepareSearch(side);
  DeepenSearch(side, fallback);
  TablesIdle();
  return Search.RootDepth;
}

// Runs in a fresh child: the engine state is the one of a new process.
void Report(long maxMemory) {
  Settings.timeout_turn.store(1000);
  Settings.max_memory.store(static_cast<int32_t>(maxMemory));
  BoardWidth = BoardHeight = 15;
  AcceptBoardSize(0, 0);  // START 15 (writes nothing we need)

  const auto board = std::chrono::steady_clock::now();
  RecordMove(7, 7, true);
  RecordMove(7, 8, false);
  RecordMove(8, 8, true);
  const auto tables = std::chrono::steady_clock::now();
  SetUpTables(Get(Settings.hash_size), Get(Settings.max_memory), 1);
  const double setUpMs = MsSince(tables);
  ResetThinkStatistics();
  TimeBudget = Get(Settings.timeout_turn);
  const int fallback = PrepareSearch(WHITE);
  const double toSearchMs = MsSince(board);
  DeepenSearch(WHITE, fallback);
  TablesIdle();
  const int depth = Search.RootDepth;
  RecordMove(BestMove.x, BestMove.y, true);

  // Between moves the tables settle; the next think then runs on them.
  PromoteTablesNow();
  for (int x = 0; x < 15; ++x)
    if (RecordMove(x, 0, false)) break;
  Think(BLACK);

  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  const double peakMb = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;
  const double tablesMb = static_cast<double>(TableBytes(TransIndexMask + 1, ThreatIndexMask + 1)) / 1e6;
  std::fprintf(stderr, "%11ld %10.1f %9.1f %6s %11.2f %10.2f %6d\n", maxMemory, tablesMb, peakMb,
              maxMemory == 0 ? "-" : (peakMb * 1e6 < static_cast<double>(maxMemory) ? "yes" : "NO"), toSearchMs,
              setUpMs, depth);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> values;
  for (int i = 1; i < argc; ++i) values.push_back(std::atol(argv[i]));
  if (values.empty()) values = {0, 367001600, 100000000, 40000000};
  Settings.show_detail.store(0);
  std::fprintf(stderr, "# huge pages: %s; sizes in MB (10^6 bytes), times in ms\n",
              TableMemoryUsesHugePages() ? "yes" : "no");
  std::fprintf(stderr, "%11s %10s %9s %6s %11s %10s %6s\n", "max_memory", "tables", "peak RSS", "below", "BOARD>search",
              "table set", "depth");
  for (long v : values) {
    const pid_t child = fork();
    if (child == 0) {
      // The engine's own lines go to /dev/null, the report line to stderr.
      if (!std::freopen("/dev/null", "w", stdout)) return 1;
      Report(v);
      std::fflush(stderr);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
  }
  return 0;
}
