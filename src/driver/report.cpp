// Analysis lines of a think: the DETAIL line per accepted iteration, the
// summary (compact or detailed), the best line and the block line. Lines are
// built whole in a buffer and written with one call.
#include "driver/report.h"

#include <cstdarg>
#include <cstdio>

#include "board/pattern_board.h"
#include "driver/think.h"
#include "search/control.h"
#include "shell/game_record.h"
#include "output.h"
#include "shell/settings.h"

namespace {

constexpr int SHOWN_LIMIT = 10000;  // displayed values are clamped to +-this

bool DetailMode() { return Get(Settings.show_detail) != 0; }

int Clamp(int v) { return v > SHOWN_LIMIT ? SHOWN_LIMIT : (v < -SHOWN_LIMIT ? -SHOWN_LIMIT : v); }

// Board notation: row number N - x, column letter A + y.
int RowNumber(int x) { return BoardSize - x; }
char ColumnLetter(int y) { return static_cast<char>('A' + y); }

// A line built in pieces, written whole at the end.
struct LineBuilder {
  char text[4096];
  int length;
};

// Appends formatted text, never past the end of the buffer.
__attribute__((format(printf, 2, 3))) void Append(LineBuilder& line, const char* format, ...) {
  const int room = static_cast<int>(sizeof line.text) - line.length;
  if (room <= 1) return;
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line.text + line.length, static_cast<size_t>(room), format, args);
  va_end(args);
  if (n > 0) line.length += n < room ? n : room - 1;
}

void WriteSummary(bool detail) {
  const int depth = Search.RootDepth;
  const int reach = depth - Search.LowestRemainingDepth;
  const long long elapsed = static_cast<long long>(SearchStart);
  const int value = LastResult;
  // The win distance is taken out of decisive values.
  int adjusted = value;
  if (value >= MATE_BOUND)
    adjusted = value - depth;
  else if (value <= -MATE_BOUND)
    adjusted = value + depth;
  const int eval = Clamp(adjusted);
  const char* mood = adjusted > 500 ? ":-)" : (adjusted < -500 ? ":-(" : "");
  const double share = 100.0 * static_cast<double>(Search.InteriorNodeCount) / (static_cast<double>(Search.NodeCounter) + 1);
  const double branching = Search.SearchedMoveTotal / (static_cast<double>(Search.InteriorNodeCount) + 1);
  const long long millions = static_cast<long long>(Search.NodeCounter / 1000000);
  const long long speed = static_cast<long long>(Search.NodeCounter) / (elapsed + 1);
  if (detail) {
    WriteReply("MESSAGE Complexity: %.1f, %.1f | Depth: %d-%d | Time: %lldms | Node: %lldm", share, branching,
               depth, reach, elapsed, millions);
    WriteReply("MESSAGE Speed: %lld | Evaluation: %d %s", speed, eval, mood);
  } else {
    WriteReply("MESSAGE %.1f | %d | %d | %lldms | %.1f | %lld | %d | %d %s", share, depth, reach, elapsed,
               branching, speed, halfWindow, eval, mood);
  }
}

void WriteBestLine(bool detail) {
  LineBuilder line;
  line.text[0] = 0;
  line.length = 0;
  Append(line, "MESSAGE ");
  if (detail) Append(line, "Bestline: ");
  int count = RootLine[0].score;
  if (count > Search.RootDepth) count = Search.RootDepth;
  if (count > MAX_PLY - 1) count = MAX_PLY - 1;
  for (int i = 1; i <= count; i++) {
    const int x = RootLine[i].x, y = RootLine[i].y;
    if (detail)
      Append(line, "[%d%c] ", RowNumber(x), ColumnLetter(y));
    else
      Append(line, "[%d,%d] ", x + 1, y + 1);
  }
  WriteReply("%s", line.text);
}

void WriteBlockLine() {
  LineBuilder line;
  line.text[0] = 0;
  line.length = 0;
  const int n = BoardSize;
  for (int x = 0; x < n; x++)
    for (int y = 0; y < n; y++) {
      if (!IsBlocked(x, y)) continue;
      if (line.length == 0) Append(line, "MESSAGE Block");
      Append(line, "[%d%c] ", RowNumber(x), ColumnLetter(y));
    }
  if (line.length > 0) WriteReply("%s", line.text);
}

}  // namespace

void WriteIterationLine(int d, int v, bool starred) {
  if (!DetailMode() || d < 5) return;
  const long long elapsed = static_cast<long long>(NowMs() - SearchStart);
  const long long millions = static_cast<long long>(TotalNodes() / 1000000);
  WriteReply("MESSAGE DETAIL DEPTH:%d-%d%s VAL:%d TIME:%lldms NODE:%lldm [%d,%c]", d, d - Search.LowestRemainingDepth,
             starred ? "*" : "", Clamp(v), elapsed, millions, RowNumber(BestMove.x), ColumnLetter(BestMove.y));
}

void WriteThinkReport() {
  const bool detail = DetailMode();
  WriteSummary(detail);
  WriteBestLine(detail);
  if (detail) WriteBlockLine();
}
