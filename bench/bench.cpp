// bench: searches a fixed set of positions (openings, middle games, tactics;
// all three rules) to a fixed node budget with no time limit, and prints the
// move and node count of each, the total node count (a signature that
// changes only when the search changes) and the speed.
// Usage: bench [max_node]   (units of 1024 nodes; default 1000)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/pattern_board.h"
#include "driver/deepen.h"
#include "driver/table_setup.h"
#include "driver/think.h"
#include "search/control.h"
#include "search/table_memory.h"
#include "shell/game_record.h"
#include "shell/settings.h"

namespace {

struct BenchPosition {
  const char* name;
  int size;
  int rule;           // value of INFO rule
  const char* moves;  // "x,y x,y ...", Black first
};

constexpr BenchPosition POSITIONS[] = {
    {"freestyle opening", 15, 0, "7,7 8,8 7,9"},
    {"freestyle early", 15, 0, "7,7 8,7 8,8 6,6 9,9 10,10 6,8 9,7"},
    {"freestyle middle", 15, 0, "7,7 8,8 8,10 9,6 9,8 10,4 6,9 7,10 4,8 5,9 5,6 6,7"},
    {"freestyle late", 15, 0, "7,7 8,8 8,10 9,6 9,8 10,4 6,9 7,10 4,8 5,9 5,6 6,7 10,6 7,5 6,4 8,3 10,5 11,7 9,3 10,9"},
    {"freestyle tactical", 15, 0, "7,7 8,8 8,10 9,6 9,8 10,4 6,9 7,10 4,8 5,9 5,6 6,7 10,6 7,5 6,4 8,3"},
    {"freestyle 20x20", 20, 0, "10,10 9,11 11,11 9,9 10,12 12,10 11,9 9,10"},
    {"standard opening", 15, 1, "7,7 8,6 8,8"},
    {"standard middle", 15, 1, "7,7 8,7 9,9 6,6 10,11 5,8 6,10 7,9 4,9 10,8 5,7 4,5"},
    {"standard late", 15, 1, "7,7 8,7 9,9 6,6 10,11 5,8 6,10 7,9 4,9 10,8 5,7 4,5 6,5 7,4 3,6 9,5 9,6 5,3 4,4"},
    {"renju opening", 15, 4, "10,8 10,7 11,7 10,6 12,5"},
    {"renju middle", 15, 4, "7,7 8,7 8,8 6,6 9,9 10,10 6,8 9,7 7,9 5,7 6,9"},
    {"renju tactical", 15, 4, "7,7 7,8 8,8 6,6 9,9 10,10 8,6 9,7 6,8 5,9 8,9 8,10"},
    {"renju white attack", 15, 4, "7,7 8,8 7,9 9,9 6,10 10,10 8,6 9,10 9,7 9,8"},
    {"renju late", 15, 4, "9,12 7,12 8,13 4,12 8,12 6,11 8,11 8,10 7,10 10,13 10,11 11,10 9,11 11,11 9,10 9,9"},
};

// Reads "x,y x,y ..." into the game record; false on a bad or repeated point.
bool LoadMoves(const char* text, int size) {
  GameRecord.count = 0;
  const char* p = text;
  while (*p) {
    int x, y, used = 0;
    if (std::sscanf(p, " %d,%d%n", &x, &y, &used) != 2) break;
    p += used;
    if (x < 0 || y < 0 || x >= size || y >= size) return false;
    for (int i = 0; i < GameRecord.count; i++)
      if (GameRecord.move[i].x == x && GameRecord.move[i].y == y) return false;
    const int side = (GameRecord.count % 2) + 1;
    GameRecord.move[GameRecord.count++] = {x, y, side};
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int maxNode = argc > 1 ? std::atoi(argv[1]) : 1000;
  Settings.max_node.store(maxNode);
  Settings.timeout_turn.store(1000000000);
  Settings.time_left.store(1000000000);
  Settings.show_detail.store(0);  // no analysis lines from the searches
  ClearBlockTable();

  // Tables at the engine's default size, moved onto 2 MB pages before the
  // first position (a playing engine does that between its moves).
  SetUpTables(Get(Settings.hash_size), Get(Settings.max_memory), 1);
  PromoteTablesNow();

  std::printf("%-20s %-5s %7s %12s %8s %7s\n", "position", "depth", "move", "nodes", "ms", "value");
  unsigned long long totalNodes = 0;
  long long totalMs = 0;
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
    DeepenSearch(side, fallback);
    const int64_t ms = NowMs() - start;

    totalNodes += NodeCounter;
    totalMs += ms;
    char move[16];
    std::snprintf(move, sizeof move, "%d,%d", BestMove.x, BestMove.y);
    std::printf("%-20s %-5d %7s %12llu %8lld %7d\n", pos.name, RootDepth, move,
                static_cast<unsigned long long>(NodeCounter), static_cast<long long>(ms), LastResult);
  }
  std::printf("total nodes: %llu\n", totalNodes);
  std::printf("nodes/s: %llu\n", totalMs > 0 ? totalNodes * 1000ull / static_cast<unsigned long long>(totalMs) : 0ull);
  return 0;
}
