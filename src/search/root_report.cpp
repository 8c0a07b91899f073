// The root's REALTIME progress lines, each written whole by one call.
#include "search/root_report.h"

#include <cstdio>
#include <cstdlib>

#include "board/pattern_board.h"
#include "search/control.h"
#include "search/move_gen.h"
#include "search/search.h"
#include "output.h"

namespace {

// Shallower iterations are too quick to be worth showing.
constexpr int REPORT_MIN_DEPTH = 8;
constexpr int VALUE_CLAMP = 10000;

// Empty, not taken at the root and not blocked.
bool Untaken(int x, int y) {
  return Board.cells[x][y] == EMPTY && Search.VisitStamp[0][x][y] != Search.SlotCounter[0] && !IsBlocked(x, y);
}

// The offsets are split at a distance of 3, counted as steps along x plus steps along y. With a
// reach of 2, (2,1) is close and (2,2) is far, so FAR_OFFSETS leaves just the four corners of the
// square.
enum SweepOffsets { ALL_OFFSETS, FAR_OFFSETS, CLOSE_OFFSETS };

// Shows the untaken points that have a stone within the kept offsets.
void SweepNearPoints(SweepOffsets kept) {
  const int N = BoardSize;
  const int R = Limits.cautionFactor >= 2 ? 3 : 2;
  for (int px = 0; px < N; px++)
    for (int py = 0; py < N; py++) {
      if (!Untaken(px, py)) continue;
      bool near = false;
      for (int dx = -R; dx <= R && !near; dx++)
        for (int dy = -R; dy <= R && !near; dy++) {
          const int distance = std::abs(dx) + std::abs(dy);
          if (kept == FAR_OFFSETS && distance <= 3) continue;
          if (kept == CLOSE_OFFSETS && distance > 3) continue;
          // The board test comes first so that no cell outside the board is read; the first stone
          // found ends both loops.
          near = onBoard(px + dx, py + dy) && Board.cells[px + dx][py + dy] != EMPTY;
        }
      if (!near) continue;
      WriteReply("MESSAGE REALTIME POS %d,%d", px, py);
      WriteReply("MESSAGE REALTIME DONE %d,%d", px, py);
    }
}

}  // namespace

// The writers below do not test this themselves, so the caller has to ask first; depth 7 stays
// silent, depth 8 reports.
bool RootReportsOn() { return MainSearchThread && Limits.showDetail != 0 && Search.RootDepth >= REPORT_MIN_DEPTH; }

void ReportBeforeMove(const MoveEntry* list, int count, int index, int phase, bool noBestYet) {
  const int x = list[index].x, y = list[index].y;
  if (noBestYet) {
    WriteReply("MESSAGE REALTIME BEST %d,%d", x, y);
    WriteReply("MESSAGE REALTIME REFRESH");
  }
  if (phase == PHASE_LAST) {
    // The list ends at count or at the first PRUNED_SCORE, and the index tests keep both reads
    // below count. With five unpruned moves, index 3 sweeps the close offsets and index 4 the far
    // ones; index 0, when last or second to last, sweeps them all.
    const bool last = index == count - 1 || list[index + 1].score == PRUNED_SCORE;
    const bool secondToLast = index == count - 2 || (index + 2 < count && list[index + 2].score == PRUNED_SCORE);
    if (last || secondToLast) SweepNearPoints(index == 0 ? ALL_OFFSETS : last ? FAR_OFFSETS : CLOSE_OFFSETS);
  }
  WriteReply("MESSAGE REALTIME POS %d,%d", x, y);
}

void ReportMoveDone(int x, int y) { WriteReply("MESSAGE REALTIME DONE %d,%d", x, y); }

void ReportMoveResult(int x, int y, int value, int bestValueSoFar) {
  // bestValueSoFar has to be the best from before this move, since an equal value shows nothing.
  if (value > bestValueSoFar) {
    const int shown = value > VALUE_CLAMP ? VALUE_CLAMP : value < -VALUE_CLAMP ? -VALUE_CLAMP : value;
    WriteReply("MESSAGE REALTIME BEST %d,%d", x, y);
    WriteReply("MESSAGE REALTIME VAL %d", shown);
  }
  if (value < -MATE_BOUND) WriteReply("MESSAGE REALTIME LOSE %d,%d", x, y);
}

void ReportPrincipalVariation() {
  // "MESSAGE REALTIME PV", at most MAX_PLY items " [20T]", newline.
  char line[32 + 8 * MAX_PLY];
  int used = std::snprintf(line, sizeof line, "MESSAGE REALTIME PV");
  const MoveEntry* row = Search.PvTable[0];
  // Entry 0 holds the length of the line in its score; the moves start at entry 1.
  int length = row[0].score;
  if (length > Search.RootDepth) length = Search.RootDepth;
  if (length > MAX_PLY - 1) length = MAX_PLY - 1;
  // The number counts down as x grows and y becomes a letter: on a board of 15, x 0 and y 0 print
  // as [15A].
  for (int k = 1; k <= length; k++)
    used += std::snprintf(line + used, sizeof line - used, " [%d%c]", BoardSize - row[k].x, 'A' + row[k].y);
  std::snprintf(line + used, sizeof line - used, "\n");
  WriteText(line);
}

// The reach is 3 here whatever cautionFactor is, unlike in SweepNearPoints.
void ReportLostRoot() {
  const int N = BoardSize;
  for (int x = 0; x < N; x++)
    for (int y = 0; y < N; y++) {
      if (!Untaken(x, y)) continue;
      bool near = false;
      for (int dx = -3; dx <= 3 && !near; dx++)
        for (int dy = -3; dy <= 3 && !near; dy++)
          near = onBoard(x + dx, y + dy) && Board.cells[x + dx][y + dy] != EMPTY;
      if (near) WriteReply("MESSAGE REALTIME LOSE %d,%d", x, y);
    }
}
