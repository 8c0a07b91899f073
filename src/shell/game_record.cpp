// The game: board size, the record of moves, the block table, and the
// position commands (START, RECTSTART, RESTART, moves, BOARD data, TAKEBACK,
// sxblock, sxshowforbid); keeps the pattern board in step with the record.
#include "shell/game_record.h"

#include <cstdio>

#include "board/pattern_board.h"
#include "driver/think.h"
#include "eval/evaluate.h"
#include "rules/forbidden.h"
#include "search/control.h"
#include "search/search.h"
#include "shell/protocol.h"
#include "shell/scan_numbers.h"
#include "shell/settings.h"
#include "shell/worker.h"

namespace {

bool InRecord(int x, int y) {
  for (int i = 0; i < GameRecord.count; i++)
    if (GameRecord.move[i].x == x && GameRecord.move[i].y == y) return true;
  return false;
}

// An empty record on an unbuilt board. Nothing of the previous game stays
// in view: its value, depth and line, which a think that does not search
// would report again, and its marks, which the cells keep until the board is
// rebuilt and which the opening move must not take for this game's.
void BeginNewGame() {
  BuiltRule = -1;
  GameRecord.count = 0;
  LastResult = 0;
  Search.RootDepth = 0;
  RootLine[0].score = 0;
  for (auto& column : Board.cells)
    for (int32_t& cell : column)
      if (cell == BLOCKED) cell = EMPTY;
  WriteReply("MESSAGE Sorvex %s :-)", VERSION_TEXT);
  WriteReply("OK");
}

// A size given by START or RECTSTART: stop a running think, then try it.
void StartWithSize(int32_t width, int32_t height) {
  StopThinking();
  const int32_t oldWidth = BoardWidth, oldHeight = BoardHeight;
  BoardWidth = width;
  BoardHeight = height;
  AcceptBoardSize(oldWidth, oldHeight);
}

}  // namespace

// A size no board can have: what a number outside the 32-bit range gives.
constexpr int32_t UNREADABLE_SIZE = -1;

void HandleStart(const char* args) {
  int32_t size[2];
  const int n = ScanNumbers(args, "%d %d", size, 2);
  if (n == SCAN_OUT_OF_RANGE) {
    StartWithSize(UNREADABLE_SIZE, UNREADABLE_SIZE);
    return;
  }
  if (n < 1) {
    // No size given: a new game of the size in force (the default game
    // first if there is none).
    StopAndEnsureGame();
    AcceptBoardSize(BoardWidth, BoardHeight);
    return;
  }
  StartWithSize(size[0], n == 1 ? size[0] : size[1]);
}

void HandleRectStart(const char* args) {
  int32_t size[2];
  const int n = ScanNumbers(args, "%d ,%d", size, 2);
  if (n == SCAN_OUT_OF_RANGE) {
    StartWithSize(UNREADABLE_SIZE, UNREADABLE_SIZE);
    return;
  }
  if (n != 2) {
    WriteReply("ERROR bad RECTSTART parameters");
    return;
  }
  StartWithSize(size[0], size[1]);
}

void EnsureGame() {
  if (BoardWidth != 0) return;
  BoardWidth = BoardHeight = MAX_SIZE;
  AcceptBoardSize(0, 0);
}

void AcceptBoardSize(int32_t oldWidth, int32_t oldHeight) {
  // Square boards of 1 to 20 only; a size of 0 or below would leave the
  // engine without a usable game.
  if (BoardWidth >= 1 && BoardWidth <= MAX_SIZE && BoardWidth == BoardHeight) {
    BoardSize = BoardWidth;
    BeginNewGame();
  } else {
    WriteReply("ERROR size of the board");
    BoardWidth = oldWidth;
    BoardHeight = oldHeight;
  }
}

void RestartGame() { BeginNewGame(); }

bool RecordMove(int x, int y, bool own) {
  const int side = (GameRecord.count % 2) + 1;
  bool free;
  if (BuiltRule != -1) {
    free = InRange(x, y) && Board.cells[x][y] == EMPTY;
  } else {
    // Not built: the cells do not follow the record, so check the record
    // itself; a repeated point could never be replayed onto the board.
    free = InRange(x, y) && !InRecord(x, y);
  }
  if (!free || GameRecord.count >= MAX_POINTS) {
    if (own)
      WriteReply("ERROR my move [%d,%d]", x, y);
    else
      WriteReply("ERROR opponents's move [%d,%d]", x, y);
    return false;
  }
  if (BuiltRule != -1) makeMove(x, y, side);
  GameRecord.move[GameRecord.count++] = {x, y, side};
  return true;
}

void MarkWinningPoint(int x, int y) {
  bool free;
  if (BuiltRule != -1)
    free = InRange(x, y) && Board.cells[x][y] == EMPTY;
  else
    free = InRange(x, y) && !InRecord(x, y);  // cells may still hold an old game
  if (!free) {
    WriteReply("ERROR winning move [%d,%d]", x, y);
    return;
  }
  Board.cells[x][y] = BLOCKED;
}

void ReadBoardLines() {
  for (;;) {
    ReadCommandLine();
    int32_t v[3];
    if (ScanNumbers(LineBuffer, "%d,%d,%d", v, 3) != 3) break;
    const int x = v[0], y = v[1];
    int who = v[2];
    if (!InRange(x, y)) who = 0;
    if (who == 1)
      RecordMove(x, y, true);
    else if (who == 2)
      RecordMove(x, y, false);
    else if (who == 3)
      MarkWinningPoint(x, y);
    else
      break;
  }
  if (!EqualsIgnoreCase(LineBuffer, "done")) WriteReply("ERROR x,y,who or DONE expected after BOARD");
}

bool TakeBackMove(int x, int y) {
  // Only the last move can be taken back; any other point would leave the
  // board and the record describing different positions.
  if (GameRecord.count == 0) return false;
  const RecordEntry& last = GameRecord.move[GameRecord.count - 1];
  if (last.x != x || last.y != y) return false;
  if (BuiltRule != -1) {
    const int cell = Board.cells[x][y];
    if (cell != BLACK && cell != WHITE) return false;
    unmakeMove(x, y, cell);
  }
  GameRecord.count--;
  LastResult = 0;
  return true;
}

void ReadBlockLines() {
  for (;;) {
    ReadCommandLine();
    if (EqualsIgnoreCase(LineBuffer, "done")) return;
    int32_t v[2];
    if (ScanNumbers(LineBuffer, "%d,%d", v, 2) != 2) continue;
    const int x = v[0], y = v[1];
    if (x < 0 || y < 0 || x >= MAX_SIZE || y >= MAX_SIZE) continue;
    BlockTable[x][y].store(1, std::memory_order_relaxed);
  }
}

void ClearBlockTable() {
  for (auto& column : BlockTable)
    for (auto& entry : column) entry.store(0, std::memory_order_relaxed);
}

void PrepareEmptyBoard(int rule) {
  halfWindow = (rule == RULE_FREESTYLE) ? 4 : 5;
  Rule = rule;
  buildStaticTables();
  resetBoard();
  ClearEvalState();
  ClearSearchState();
  LastResult = 0;
  Search.RootDepth = 0;
  Search.AbortFlag = 0;
}

void RebuildPatternBoard() {
  const int rule = EffectiveRule(Get(Settings.rule));
  PrepareEmptyBoard(rule);
  for (int i = 0; i < GameRecord.count; i++) {
    const RecordEntry& e = GameRecord.move[i];
    makeMove(e.x, e.y, e.side);
  }
  BuiltRule = rule;
}

void ShowForbidden() {
  if (EffectiveRule(Get(Settings.rule)) != RULE_RENJU) return;
  if (BuiltRule != RULE_RENJU) RebuildPatternBoard();
  // "FORBID ", four digits per point, ".\n" and the NUL.
  char line[7 + 4 * MAX_POINTS + 3];
  int len = std::snprintf(line, sizeof line, "FORBID ");
  const int n = BoardSize;
  for (int x = 0; x < n; x++)
    for (int y = 0; y < n; y++)
      if (Board.cells[x][y] == EMPTY && IsForbidden(x, y))
        len += std::snprintf(line + len, sizeof line - len, "%02d%02d", x, y);
  std::snprintf(line + len, sizeof line - len, ".\n");
  WriteText(line);
}
