// Sizing and set-up of the search tables. A manager's max_memory is a limit on
// the whole process, so the tables get what is left of it once everything
// else the engine holds is counted. Tables are allocated only here, at the
// first search, so a process never builds tables of a size it does not keep.
#include "driver/table_setup.h"

#include "board/line_shape.h"
#include "board/pattern_board.h"
#include "board/weights.h"
#include "board/zobrist.h"
#include "driver/think.h"
#include "eval/evaluate.h"
#include "eval/threat_lists.h"
#include "output.h"
#include "search/pvs_state.h"
#include "search/search.h"
#include "search/table_memory.h"
#include "search/three_search.h"
#include "search/trans_table.h"
#include "threat/threat_table.h"

namespace {

// Program text, shared libraries, heap, I/O buffers and the stacks of the
// command and worker threads at their deepest. A fresh process holds about
// 3 MB before it builds anything.
constexpr uint64_t PROCESS_BASE_BYTES = uint64_t{8} << 20;
// Stack a search thread touches at its deepest (both searches recurse once
// per ply, up to MAX_PLY plies).
constexpr uint64_t SEARCH_STACK_BYTES = uint64_t{1} << 20;
// Page rounding of the six sub-tables.
constexpr uint64_t TABLE_SLACK_BYTES = 6 * 4096;

// Static tables, shared by every search thread, and the game's board.
constexpr uint64_t STATIC_TABLE_BYTES = sizeof(lineTable) + sizeof(packedLineTable) + sizeof(comboTable) +
                                        sizeof(zobristKeys) + sizeof(antiPos) + sizeof(diagPos) +
                                        sizeof(bitIndexTable) + sizeof(popCountTable) + sizeof(Board) +
                                        sizeof(RootLine);

int32_t sizedHash = 0;    // settings the tables were last sized for
int32_t sizedMemory = 0;
int sizedThreads = 0;
bool sized = false;
uint32_t clearedAtReset = 0;  // BoardResetCount when the tables were last emptied

}  // namespace

uint64_t PerSearchThreadBytes() {
  // Its stack, its board and the board's undo log, and its state in both
  // searches and the evaluation (the per-ply buffers, stamps and move lists).
  return SEARCH_STACK_BYTES + sizeof(PatternBoard) + undoLogBytes() + sizeof(SearchThreadState) +
         sizeof(PvsThreadState) + sizeof(EvalThreadState) + ThreeSearchThreadBytes();
}

uint64_t EngineMemoryBytes(int threads) {
  // The protocol thread's undo log (its board is among the static tables).
  return PROCESS_BASE_BYTES + STATIC_TABLE_BYTES + undoLogBytes() + TABLE_SLACK_BYTES +
         static_cast<uint64_t>(threads < 1 ? 1 : threads) * PerSearchThreadBytes();
}

uint64_t ChooseBucketCount(int64_t hashSize, int64_t maxMemory, uint64_t engineBytes) {
  uint64_t count = IndexedBucketCount(hashSize);
  if (count == 0) count = 1;
  if (maxMemory <= 0) return count;
  const uint64_t limit = static_cast<uint64_t>(maxMemory);
  while (count > 1 && engineBytes + TableBytes(count, count) > limit) count /= 2;
  return count;
}

void SetUpTables(int32_t hashSize, int32_t maxMemory, int threads) {
  PauseTablePromotion();
  if (!sized || hashSize != sizedHash || maxMemory != sizedMemory || (maxMemory > 0 && threads != sizedThreads)) {
    sized = true;
    sizedHash = hashSize;
    sizedMemory = maxMemory;
    sizedThreads = threads;
    const uint64_t count = ChooseBucketCount(hashSize, maxMemory, EngineMemoryBytes(threads));
    if (count < IndexedBucketCount(hashSize)) {
      WriteReply("MESSAGE max_memory %d: %llu buckets per table (%llu MiB)", static_cast<int>(maxMemory),
                 static_cast<unsigned long long>(count),
                 static_cast<unsigned long long>(TableBytes(count, count) >> 20));
      ResizeTables(static_cast<int64_t>(count), static_cast<int64_t>(count));
    } else {
      ResizeTables(hashSize, hashSize);  // uncapped: as asked
    }
  } else if (clearedAtReset == BoardResetCount) {
    return;  // same size, same game: the tables keep what they learnt
  }
  ClearTables();
  clearedAtReset = BoardResetCount;
}

void TablesIdle() { ResumeTablePromotion(); }
