// The think driver (placeholder until the real driver lands): the opening
// move on an empty record, else the first empty unblocked point.
#include "driver/think.h"

#include "board/pattern_board.h"
#include "shell/game_record.h"
#include "shell/protocol.h"

void Think() {
  const int n = BoardSize;
  BestMove = NO_POINT;
  if (GameRecord.count == 0) {
    const int m = n / 2;
    BestMove = {m, m};
    if (IsBlocked(m, m)) {
      BestMove = NO_POINT;
      int best = 2 * (m + 1);
      for (int x = 0; x < n; x++)
        for (int y = 0; y < n; y++) {
          if (IsBlocked(x, y)) continue;
          int dist = (x > m ? x - m : m - x) + (y > m ? y - m : m - y);
          if (dist < best) { best = dist; BestMove = {x, y}; }
        }
    }
  } else {
    bool used[MAX_SIZE][MAX_SIZE] = {};
    for (int i = 0; i < GameRecord.count; i++) used[GameRecord.move[i].x][GameRecord.move[i].y] = true;
    for (int x = 0; x < n && BestMove.x < 0; x++)
      for (int y = 0; y < n; y++)
        if (!used[x][y] && !IsBlocked(x, y) && (BuiltRule == -1 || Board.cells[x][y] == EMPTY)) { BestMove = {x, y}; break; }
  }
  if (BestMove.x >= 0) RecordMove(BestMove.x, BestMove.y, true);
  WriteReply("%d,%d", BestMove.x, BestMove.y);
}
int PickFallbackMove(int) { return 1; }
bool PlayWinningThreat(int) { return false; }
int BlockForcedFive(int) { return 0; }
