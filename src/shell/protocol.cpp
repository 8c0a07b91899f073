// The protocol command loop: reading lines a character at a time, matching
// command words by prefix, dispatching in the fixed order of the command
// table, and writing every output line whole under one process-wide lock.
#include "shell/protocol.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/game_record.h"
#include "shell/scan_numbers.h"
#include "shell/settings.h"
#include "shell/worker.h"

namespace {

constexpr const char* ABOUT_LINE =
    "name=\"Sorvex\", author=\"Tavrin\", version=\"2015 Dodovu 0.4.35\", "
    "country=\"Iceland\", www=\"none\"";

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Ends the process at once with status 0. Every line has been flushed
// already; no destructor runs, so a worker still searching is not disturbed.
[[noreturn]] void EndProcess() {
  if (EndOfSession != nullptr) EndOfSession();
  std::fflush(stdout);
  std::_Exit(0);
}

// Reads a point argument "x,y"; false when it does not scan or is out of range.
bool ScanPoint(const char* args, int* x, int* y) {
  int32_t v[2];
  if (ScanNumbers(args, "%d,%d", v, 2) != 2) return false;
  *x = v[0];
  *y = v[1];
  return InRange(*x, *y);
}

void HandleTurn(const char* args) {
  int x, y;
  StopAndEnsureGame();
  if (!ScanPoint(args, &x, &y)) {
    WriteReply("ERROR bad coordinates");
    return;
  }
  RecordMove(x, y, false);  // a refused move writes its error; the think runs anyway
  StartThinking();
}

void HandlePlay(const char* args) {
  int x, y;
  StopAndEnsureGame();
  if (!ScanPoint(args, &x, &y)) {
    WriteReply("ERROR bad coordinates");
    return;
  }
  RecordMove(x, y, true);
  WriteReply("%d,%d", x, y);
}

void HandleTakeBack(const char* args) {
  int x, y;
  StopAndEnsureGame();
  if (ScanPoint(args, &x, &y) && TakeBackMove(x, y))
    WriteReply("OK");
  else
    WriteReply("ERROR bad coordinates");
}

}  // namespace

bool EqualsIgnoreCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; a++, b++)
    if (LowerAscii(*a) != LowerAscii(*b)) return false;
  return *a == *b;
}

bool ReadLineFrom(FILE* in, char* buf) {
  int stored = 0;
  for (;;) {
    int c = std::getc(in);
    if (c == EOF) return false;
    if (stored < LINE_BUFFER_SIZE) buf[stored++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  // The last stored character is the newline, or the 256th of a long line.
  buf[stored - 1] = '\0';
  if (stored >= 2 && buf[stored - 2] == '\r') buf[stored - 2] = '\0';
  return true;
}

void ReadCommandLine() {
  if (!ReadLineFrom(stdin, LineBuffer)) EndProcess();
}

const char* MatchCommand(const char* word, const char* text) {
  int i = 0;
  for (; word[i] != '\0'; i++) {
    // A shorter text ends first; its NUL differs from any word character.
    if (text[i] == '\0' || LowerAscii(text[i]) != LowerAscii(word[i])) return nullptr;
  }
  while (IsBlank(text[i])) i++;
  return text + i;
}

void DispatchCommand() {
  const char* line = LineBuffer;
  const char* a;
  if ((a = MatchCommand("info", line))) {
    HandleInfo(a);
  } else if ((a = MatchCommand("start", line))) {
    HandleStart(a);
  } else if ((a = MatchCommand("rectstart", line))) {
    HandleRectStart(a);
  } else if ((a = MatchCommand("restart", line))) {
    StopAndEnsureGame();
    RestartGame();
  } else if ((a = MatchCommand("turn", line))) {
    HandleTurn(a);
  } else if ((a = MatchCommand("play", line))) {
    HandlePlay(a);
  } else if ((a = MatchCommand("begin", line))) {
    StopAndEnsureGame();
    StartThinking();
  } else if ((a = MatchCommand("about", line))) {
    WriteReply("%s", ABOUT_LINE);
  } else if ((a = MatchCommand("end", line))) {
    StopThinking();
    EndProcess();
  } else if ((a = MatchCommand("board", line))) {
    StopAndEnsureGame();
    ReadBoardLines();
    StartThinking();
  } else if ((a = MatchCommand("sxboard", line))) {
    StopAndEnsureGame();
    ReadBoardLines();
  } else if ((a = MatchCommand("sxstop", line))) {
    StopThinking();
  } else if ((a = MatchCommand("sxblockreset", line))) {
    ClearBlockTable();
  } else if ((a = MatchCommand("sxblock", line))) {
    ReadBlockLines();
  } else if ((a = MatchCommand("takeback", line))) {
    HandleTakeBack(a);
  } else if ((a = MatchCommand("sxshowforbid", line))) {
    RequestShowForbidden();
  } else {
    WriteReply("UNKNOWN command");
  }
}

int RunEngine() {
  StartWorker();
  for (;;) {
    ReadCommandLine();
    DispatchCommand();
  }
}
