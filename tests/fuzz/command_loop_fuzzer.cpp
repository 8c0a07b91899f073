// Fuzz target of the command loop (libFuzzer): arbitrary bytes go through the
// line reader and the dispatcher of the engine itself, every think limited by
// max_node, and each command's replies are checked:
//   - every line has one of the forms the engine writes;
//   - a think's move is on the board and went into the record onto a point
//     that was free (an error line is allowed only when no point is free);
//   - the record stays replayable: points on the board and distinct, sides
//     alternating, and a built board holding exactly the record's stones.
// Any broken check aborts with a message on stderr.
//
// Standard input becomes a memory file holding the input and standard output
// another, read back after each command; a command that starts a think is
// waited for before the next one, so the replies of each command are its own.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/pattern_board.h"
#include "board/zobrist.h"
#include "driver/think.h"
#include "search/control.h"
#include "shell/game_record.h"
#include "shell/protocol.h"
#include "shell/settings.h"
#include "shell/worker.h"

namespace {

// Limits that keep each think short and the tables small.
constexpr int32_t MAX_NODE_CAP = 4;     // about 5000 nodes a think
constexpr int32_t HASH_SIZE_CAP = 256;  // buckets of each table
constexpr int32_t THREAD_NUM_CAP = 2;   // search threads

struct EndOfInput {};

[[noreturn]] void LeaveSession() { throw EndOfInput{}; }

int InputFd = -1;
int OutputFd = -1;

[[noreturn]] void Fail(const std::string& what, const std::string& line) {
  std::fprintf(stderr, "command loop check failed: %s\n  line: \"%s\"\n", what.c_str(), line.c_str());
  std::abort();
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Optional minus and digits from *p; false without a digit.
bool ReadInt(const char*& p, long long* value) {
  const char* start = p;
  if (*p == '-') p++;
  if (*p < '0' || *p > '9') return false;
  while (*p >= '0' && *p <= '9') p++;
  *value = std::strtoll(start, nullptr, 10);
  return true;
}

// "x,y" exactly.
bool ParsePoint(const std::string& s, long long* x, long long* y) {
  const char* p = s.c_str();
  return ReadInt(p, x) && *p++ == ',' && ReadInt(p, y) && *p == '\0';
}

// "prefix[x,y]" exactly.
bool ParseBracketed(const std::string& line, const char* prefix, long long* x, long long* y) {
  if (!StartsWith(line, prefix)) return false;
  const std::string rest = line.substr(std::strlen(prefix));
  return rest.size() >= 2 && rest.front() == '[' && rest.back() == ']' &&
         ParsePoint(rest.substr(1, rest.size() - 2), x, y);
}

bool IsFixedReply(const std::string& line) {
  static const char* const FIXED[] = {
      "OK",
      "UNKNOWN command",
      "ERROR size of the board",
      "ERROR bad RECTSTART parameters",
      "ERROR bad coordinates",
      "ERROR x,y,who or DONE expected after BOARD",
      "name=\"Sorvex\", author=\"Tavrin\", version=\"2015 Dodovu 0.4.35\", country=\"Iceland\", www=\"none\"",
  };
  for (const char* f : FIXED)
    if (line == f) return true;
  return false;
}

bool IsForbidList(const std::string& line) {
  if (!StartsWith(line, "FORBID ") || line.back() != '.') return false;
  const std::string points = line.substr(7, line.size() - 8);
  if (points.size() % 4 != 0) return false;
  for (size_t i = 0; i < points.size(); i += 4) {
    const int x = std::atoi(points.substr(i, 2).c_str());
    const int y = std::atoi(points.substr(i + 2, 2).c_str());
    for (size_t k = i; k < i + 4; k++)
      if (points[k] < '0' || points[k] > '9') return false;
    if (x >= BoardSize || y >= BoardSize || Board.cells[x][y] != EMPTY) return false;
  }
  return true;
}

void CheckLineForm(const std::string& line) {
  for (char c : line)
    if (c < 0x20 || c > 0x7e) Fail("character outside printable ASCII", line);
  long long x, y;
  if (StartsWith(line, "MESSAGE ") || IsFixedReply(line) || ParsePoint(line, &x, &y) ||
      ParseBracketed(line, "ERROR my move ", &x, &y) || ParseBracketed(line, "ERROR opponents's move ", &x, &y) ||
      ParseBracketed(line, "ERROR winning move ", &x, &y) || IsForbidList(line))
    return;
  Fail("reply of no known form", line);
}

bool InRecordAt(int x, int y, int count) {
  for (int i = 0; i < count; i++)
    if (GameRecord.move[i].x == x && GameRecord.move[i].y == y) return true;
  return false;
}

// A point the engine may choose: not in the record, not marked, not blocked.
bool AnyOpenPoint(int count) {
  for (int x = 0; x < BoardSize; x++)
    for (int y = 0; y < BoardSize; y++)
      if (!InRecordAt(x, y, count) && Board.cells[x][y] != BLOCKED && !IsBlocked(x, y)) return true;
  return false;
}

void CheckRecord(const std::string& line) {
  const int count = GameRecord.count;
  if (count < 0 || count > MAX_POINTS) Fail("record length out of range", line);
  if (BoardWidth == 0 && count != 0) Fail("moves recorded without a game", line);
  if (BoardWidth != 0 && (BoardWidth != BoardSize || BoardHeight != BoardSize))
    Fail("accepted size and board size differ", line);
  bool seen[MAX_SIZE][MAX_SIZE] = {};
  uint64_t hash = 0;
  for (int i = 0; i < count; i++) {
    const RecordEntry& e = GameRecord.move[i];
    if (!InRange(e.x, e.y)) Fail("recorded point off the board", line);
    if (seen[e.x][e.y]) Fail("point recorded twice", line);
    if (e.side != i % 2 + 1) Fail("sides of the record do not alternate", line);
    seen[e.x][e.y] = true;
    hash ^= zobristKeys[e.x][e.y][e.side - 1];
  }
  if (BuiltRule == -1) return;
  for (int x = 0; x < BoardSize; x++)
    for (int y = 0; y < BoardSize; y++) {
      const int cell = Board.cells[x][y];
      if (seen[x][y] ? cell != BLACK && cell != WHITE : cell != EMPTY && cell != BLOCKED)
        Fail("built board and record disagree", line);
    }
  for (int i = 0; i < count; i++)
    if (Board.cells[GameRecord.move[i].x][GameRecord.move[i].y] != GameRecord.move[i].side)
      Fail("stone of the wrong side on the board", line);
  if (Board.positionHash != hash) Fail("position hash is not the record's", line);
}

// The replies of one command; command is its first line.
void CheckReplies(const std::string& command, const std::vector<std::string>& replies) {
  const bool play = MatchCommand("play", command.c_str()) != nullptr;
  for (size_t i = 0; i < replies.size(); i++) {
    const std::string& line = replies[i];
    CheckLineForm(line);
    long long x, y;
    if (play || !ParsePoint(line, &x, &y)) continue;
    // A think's move: the last reply, written after its analysis.
    if (i + 1 != replies.size()) Fail("lines after a think's move", line);
    if (i > 0 && ParseBracketed(replies[i - 1], "ERROR my move ", &x, &y)) {
      // Allowed only when no point was left to choose.
      if (AnyOpenPoint(GameRecord.count)) Fail("think refused its own move with points open", line);
      continue;
    }
    if (x != static_cast<int>(x) || y != static_cast<int>(y) || !InRange(static_cast<int>(x), static_cast<int>(y)))
      Fail("think's move off the board", line);
    const int count = GameRecord.count;
    if (count == 0 || GameRecord.move[count - 1].x != x || GameRecord.move[count - 1].y != y)
      Fail("think's move is not the last recorded move", line);
    if (InRecordAt(static_cast<int>(x), static_cast<int>(y), count - 1)) Fail("think played onto a stone", line);
  }
}

std::vector<std::string> TakeOutput() {
  std::fflush(stdout);
  const off_t end = lseek(OutputFd, 0, SEEK_CUR);
  std::string text(static_cast<size_t>(end), '\0');
  if (end > 0 && pread(OutputFd, &text[0], text.size(), 0) != end) Fail("output not readable", "");
  if (ftruncate(OutputFd, 0) != 0 || lseek(OutputFd, 0, SEEK_SET) != 0) Fail("output not reset", "");
  if (!text.empty() && text.back() != '\n') Fail("output ends inside a line", text);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

// What INFO may set that would make a think long or the tables large.
void CapLimits() {
  const int32_t maxNode = Get(Settings.max_node);
  if (maxNode < 0 || maxNode > MAX_NODE_CAP) Settings.max_node.store(MAX_NODE_CAP);
  if (Get(Settings.hash_size) > HASH_SIZE_CAP) Settings.hash_size.store(HASH_SIZE_CAP);
  if (Get(Settings.thread_num) > THREAD_NUM_CAP) Settings.thread_num.store(THREAD_NUM_CAP);
}

// The state of a fresh process, as far as the commands can observe it.
void FreshEngine() {
  EngineSettings defaults;
  Settings.timeout_turn.store(Get(defaults.timeout_turn));
  Settings.timeout_match.store(Get(defaults.timeout_match));
  Settings.time_left.store(Get(defaults.time_left));
  Settings.max_memory.store(Get(defaults.max_memory));
  Settings.game_type.store(Get(defaults.game_type));
  Settings.max_depth.store(Get(defaults.max_depth));
  Settings.max_node.store(Get(defaults.max_node));
  Settings.caution_factor.store(Get(defaults.caution_factor));
  Settings.hash_size.store(Get(defaults.hash_size));
  Settings.show_detail.store(Get(defaults.show_detail));
  Settings.rule.store(Get(defaults.rule));
  Settings.thread_num.store(Get(defaults.thread_num));
  Settings.folder[0] = '\0';
  CapLimits();
  BoardWidth = BoardHeight = 0;
  BoardSize = 15;
  GameRecord.count = 0;
  BuiltRule = -1;
  ClearBlockTable();
  for (auto& column : Board.cells)
    for (int32_t& cell : column) cell = EMPTY;
  BestMove = NO_POINT;
  LastResult = 0;
  Search.RootDepth = 0;
  RootLine[0].score = 0;
  FirstBuildPending = true;
}

int MemoryFile(const char* name) {
  const int fd = memfd_create(name, 0);
  if (fd < 0) Fail("memfd_create failed", name);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InputFd = MemoryFile("commands");
  OutputFd = MemoryFile("replies");
  if (dup2(InputFd, STDIN_FILENO) < 0 || dup2(OutputFd, STDOUT_FILENO) < 0) Fail("dup2 failed", "");
  close(InputFd);
  close(OutputFd);
  InputFd = STDIN_FILENO;
  // Unbuffered, so that nothing of the previous input stays in the stream.
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  OutputFd = STDOUT_FILENO;
  EndOfSession = LeaveSession;
  // The worker is never joined and still waits on its signal at exit, where
  // the signal's destructor would wait for it: leave as the engine does,
  // without destructors, keeping the exit status.
  on_exit([](int status, void*) {
    std::fflush(stderr);
    std::_Exit(status);
  }, nullptr);
  StartWorker();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (ftruncate(InputFd, 0) != 0 || pwrite(InputFd, data, size, 0) != static_cast<ssize_t>(size))
    Fail("input not writable", "");
  std::fseek(stdin, 0, SEEK_SET);
  std::clearerr(stdin);
  FreshEngine();
  TakeOutput();
  try {
    for (;;) {
      ReadCommandLine();
      const std::string command = LineBuffer;
      DispatchCommand();
      WaitUntilIdle();
      CheckReplies(command, TakeOutput());
      CheckRecord(command);
      CapLimits();
    }
  } catch (const EndOfInput&) {
    WaitUntilIdle();
    TakeOutput();
    CheckRecord("(end of input)");
  }
  return 0;
}
