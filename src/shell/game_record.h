// The game: accepted size, record of moves, block table, and the position
// commands that change them; the link from the record to the pattern board.
#pragma once
#include <atomic>
#include <cstdint>

#include "types.h"

// 0 until a size is accepted; a point is in range when 0 <= x < BoardWidth, 0 <= y < BoardHeight.
inline int32_t BoardWidth = 0;
inline int32_t BoardHeight = 0;

struct RecordEntry {
  int32_t x;
  int32_t y;
  int32_t side;
};
struct GameRecordData {
  RecordEntry move[MAX_POINTS];
  int32_t count;
};
inline GameRecordData GameRecord;

// Rule the pattern board was last built for, -1 when not built for this game.
inline int32_t BuiltRule = -1;

// Points the engine must not choose; changed by the main thread at any time.
inline std::atomic<int8_t> BlockTable[MAX_SIZE][MAX_SIZE];
inline bool IsBlocked(int x, int y) { return BlockTable[x][y].load(std::memory_order_relaxed) != 0; }

inline bool InRange(int x, int y) { return x >= 0 && y >= 0 && x < BoardWidth && y < BoardHeight; }

// Version text of the new-game line ("MESSAGE Sorvex ... :-)") and ABOUT.
constexpr const char* VERSION_TEXT = "2015 Dodovu 0.4.35";

// START / RECTSTART with their argument text: scan the size, stop a running
// think, then check the size and start the new game.
void HandleStart(const char* args);
void HandleRectStart(const char* args);
// Starts the default 20x20 game when no size was ever accepted (run by the
// pre-move sequence after the worker has stopped).
void EnsureGame();
// Size check and new game for the size in BoardWidth x BoardHeight; on refusal
// restores the old values and keeps the game in force.
void AcceptBoardSize(int32_t oldWidth, int32_t oldHeight);
void RestartGame();
// Records one move (own = true for the engine's own); false when refused.
bool RecordMove(int x, int y, bool own);
void MarkWinningPoint(int x, int y);
void ReadBoardLines();
bool TakeBackMove(int x, int y);
// sxblock data lines up to "done", and sxblockreset.
void ReadBlockLines();
void ClearBlockTable();
// The empty board of size BoardSize for a rule: static tables, reset, the
// searches' stamps and state zeroed. The search tables are left to the next
// think, which sizes them and empties them after a reset.
void PrepareEmptyBoard(int rule);
// Builds the pattern board for the current rule setting and replays the record.
void RebuildPatternBoard();
// Writes the FORBID line under Renju (rebuilding the board if needed).
void ShowForbidden();
