// TEMPORARY STUB: replaced by the real shell.
#include "shell/game_record.h"
#include "shell/protocol.h"
#include "shell/settings.h"
#include "shell/worker.h"
#include <cstdarg>
// Gives callers of the shell functions fixed answers with no command loop or worker thread behind
// them; only the two writers act, sending text to stdout.
int EffectiveRule(int32_t) { return 0; }
void HandleInfo(const char*) {}
bool ReadLineFrom(FILE*, char*) { return false; }
void ReadCommandLine() {}
const char* MatchCommand(const char*, const char*) { return nullptr; }
void DispatchCommand() {}
// Adds the newline itself and flushes, so a reader on a pipe gets each reply at once.
void WriteReply(const char* format, ...) { va_list a; va_start(a, format); vprintf(format, a); va_end(a); putchar('\n'); fflush(stdout); }
void WriteText(const char* t) { fputs(t, stdout); fflush(stdout); }
int RunEngine() { return 0; }
void AcceptBoardSize(int32_t, int32_t) {}
void RestartGame() {}
// Reports success but leaves GameRecord unchanged.
bool RecordMove(int, int, bool) { return true; }
void MarkWinningPoint(int, int) {}
void ReadBoardLines() {}
bool TakeBackMove(int, int) { return false; }
void RebuildPatternBoard() {}
void ShowForbidden() {}
void StartWorker() {}
void StartThinking() {}
// Returns without waiting, since StartThinking starts nothing.
void StopThinking() {}
void StopAndEnsureGame() {}
void RequestShowForbidden() {}
