// Engine child processes for protocol and self-play tests: fork/exec with
// pipes, line reading with time-outs, whole-script runs and transcript
// comparison.
#include "support/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative wait as "no limit". The cast drops fractions, so with
// under a millisecond left this already returns 0 and callers treat the deadline as reached.
int MsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Takes the descriptor by reference and leaves -1 behind, so closing twice does nothing. Otherwise
// the second close could hit an unrelated file that had been given the same number.
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A normal exit keeps its own code; death by a signal is shifted by 128, so SIGKILL (9) reads as
// 137.
int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

int ScaledTimeout(int ms) {
  double scale = 1.0;
  if (const char* s = std::getenv("SORVEX_TIMEOUT_SCALE")) {
    char* end = nullptr;
    double v = std::strtod(s, &end);
    // Text that does not start with a number, zero and negative values leave the scale at 1. With
    // 2.5, a time-out of 10000 becomes 25000.
    if (end != s && v > 0) scale = v;
  }
  return static_cast<int>(ms * scale);
}

namespace {

// The words of the environment variable, else the built program alone.
std::vector<std::string> CommandFrom(const char* variable, const char* builtPath) {
  std::vector<std::string> argv;
  if (const char* cmd = std::getenv(variable)) {
    // Splitting is on whitespace alone, with no quoting, so a path containing a blank would become
    // two arguments. A variable holding only blanks yields no words and falls through to the built
    // program.
    std::istringstream words(cmd);
    std::string w;
    while (words >> w) argv.push_back(w);
  }
  if (argv.empty()) argv.push_back(builtPath);
  return argv;
}

}  // namespace

std::vector<std::string> EngineCommand() { return CommandFrom("SORVEX_ENGINE_CMD", SORVEX_ENGINE_PATH); }

std::vector<std::string> NextEngineCommand() {
  return CommandFrom("SORVEX_NEXT_ENGINE_CMD", SORVEX_NEXT_ENGINE_PATH);
}

bool IsMoveLine(const std::string& line) {
  // Compiled once, on first use. regex_match must cover the whole line, so "7,7" passes while "7,7
  // " and "OK 7,7" do not.
  static const std::regex move("-?[0-9]+,-?[0-9]+");
  return std::regex_match(line, move);
}

bool IsAnalysisLine(const std::string& line) {
  return line.compare(0, 7, "MESSAGE") == 0 && line != ENGINE_GREETING;
}

std::vector<std::string> DropAnalysis(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const std::string& l : lines)
    if (!IsAnalysisLine(l)) kept.push_back(l);
  return kept;
}

EngineProcess::~EngineProcess() {
  Kill();
  CloseFd(toChild_);
  CloseFd(fromChild_);
}

bool EngineProcess::Start() { return Start(EngineCommand()); }

bool EngineProcess::Start(const std::vector<std::string>& argv) {
  if (pid_ > 0 || argv.empty()) return false;
  // A dead engine must show up as a failed write, not kill the test.
  signal(SIGPIPE, SIG_IGN);
  // Both pipes are named from the child's side: it reads in[0] and writes out[1], while the parent
  // keeps in[1] and out[0].
  int in[2], out[2];
  // Close-on-exec, so that engines started side by side do not inherit each
  // other's pipe ends (which would hide end of input from them).
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return false;
  }
  // Built before the fork, so the child only has system calls left to make. The pointers refer to
  // argv's own strings, and execvp needs the closing null.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) {
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    return false;
  }
  if (pid == 0) {
    // dup2 copies do not carry the close-on-exec flag, so the standard streams survive execvp
    // while the original pipe ends close.
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, STDERR_FILENO);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit skips the exit handlers and output buffers inherited
    // from the test process. Start has returned true in the parent by then, so a missing program
    // shows up as exit status 127.
    _exit(127);
  }
  // The parent must drop the child's ends: while it held out[1] open, reading fromChild_ would
  // never reach end of output.
  close(in[0]);
  close(out[1]);
  pid_ = pid;
  toChild_ = in[1];
  fromChild_ = out[0];
  eof_ = false;
  exitStatus_ = -1;
  buffer_.clear();
  return true;
}

bool EngineProcess::SendRaw(const std::string& bytes) {
  if (toChild_ < 0) return false;
  size_t done = 0;
  // A pipe may accept only part of the bytes, so the loop goes on from where the last write
  // stopped.
  while (done < bytes.size()) {
    ssize_t n = write(toChild_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool EngineProcess::SendLine(const std::string& line) { return SendRaw(line + "\n"); }

void EngineProcess::CloseInput() { CloseFd(toChild_); }

bool EngineProcess::TakeLine(std::string& line) {
  size_t nl = buffer_.find('\n');
  if (nl == std::string::npos) {
    if (!eof_ || buffer_.empty()) return false;
    nl = buffer_.size();  // last piece without a newline
  }
  line.assign(buffer_, 0, nl);
  // From "OK\r\n7,7" this removes four characters and leaves "7,7"; the carriage return is then
  // cut from the line. A last piece has no newline to skip, so just its own length goes.
  buffer_.erase(0, nl < buffer_.size() ? nl + 1 : nl);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// True does not promise new data: an interrupted call and end of output also return true, so
// callers loop and look at buffer_ and eof_ again.
bool EngineProcess::Fill(int waitMs) {
  if (fromChild_ < 0 || eof_) return false;
  pollfd p{fromChild_, POLLIN, 0};
  int r = poll(&p, 1, waitMs);
  if (r < 0 && errno == EINTR) return true;
  if (r <= 0) return false;
  char chunk[4096];
  ssize_t n = read(fromChild_, chunk, sizeof chunk);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) {
    eof_ = true;
    return true;
  }
  buffer_.append(chunk, static_cast<size_t>(n));
  return true;
}

bool EngineProcess::ReadLine(std::string& line, int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ScaledTimeout(timeoutMs));
  for (;;) {
    // Buffered lines are served before the clock is looked at, so one that has already arrived is
    // returned even with a time-out of 0.
    if (TakeLine(line)) return true;
    if (eof_ || fromChild_ < 0) return false;
    if (!Fill(MsUntil(deadline)) && MsUntil(deadline) == 0) return false;
  }
}

bool EngineProcess::Reap() {
  if (pid_ <= 0) return true;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    exitStatus_ = DecodeStatus(status);
    // Forgotten as soon as the child is reaped, since the system may reuse the number and Kill
    // would then signal another process.
    pid_ = -1;
    return true;
  }
  // With no child to wait for, the status is unknown; reporting it as gone keeps WaitExit from
  // polling until its deadline.
  if (r < 0 && errno != EINTR) {
    exitStatus_ = -1;
    pid_ = -1;
    return true;
  }
  return false;
}

// Does not read output, so an engine blocked on a full pipe would not exit; RunRawScript calls
// this only after end of output.
int EngineProcess::WaitExit(int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ScaledTimeout(timeoutMs));
  while (!Reap()) {
    if (MsUntil(deadline) == 0) {
      Kill();
      // Replaces the status Kill has just stored, normally 137, so that a time-out is distinct
      // from a death by signal.
      return exitStatus_ = -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return exitStatus_;
}

void EngineProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  exitStatus_ = DecodeStatus(status);
  pid_ = -1;
}

ScriptResult RunRawScript(const std::string& input, int timeoutMs, const ScriptOptions& options) {
  ScriptResult result;
  EngineProcess engine;
  if (!engine.Start(options.command.empty() ? EngineCommand() : options.command)) {
    ADD_FAILURE() << "cannot start the engine";
    return result;
  }
  const int budget = ScaledTimeout(timeoutMs);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(budget);
  // POLLOUT promises some room, not room for the whole input. A blocking write could stall here
  // while the engine stalls on its own unread output.
  fcntl(engine.toChild_, F_SETFL, fcntl(engine.toChild_, F_GETFL) | O_NONBLOCK);

  // Write the input and read the output together until the engine has
  // exited (or its output has ended) or the time is up.
  size_t written = 0;
  std::string line;
  bool exited = false;
  while (!engine.eof_ && !exited) {
    if (written == input.size()) engine.CloseInput();
    // Capped at 20 ms so that Reap runs regularly even when the engine is silent.
    const int wait = std::min(MsUntil(deadline), 20);
    if (MsUntil(deadline) == 0) break;
    pollfd p[2] = {{engine.fromChild_, POLLIN, 0}, {engine.toChild_, POLLOUT, 0}};
    const int count = engine.toChild_ >= 0 ? 2 : 1;
    int r = poll(p, count, wait);
    if (r < 0 && errno != EINTR) break;
    if (r > 0 && count == 2 && (p[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(engine.toChild_, input.data() + written, input.size() - written);
      if (n > 0)
        written += static_cast<size_t>(n);
      else if (n < 0 && errno != EAGAIN && errno != EINTR)
        written = input.size();  // the engine has gone; stop writing
    }
    if (r > 0 && (p[0].revents & (POLLIN | POLLERR | POLLHUP))) engine.Fill(0);
    while (engine.TakeLine(line)) result.lines.push_back(line);
    exited = engine.Reap();
  }
  // Whatever the engine wrote before it exited is still in the pipe.
  while (!engine.eof_ && engine.Fill(exited ? 50 : 0)) {
  }
  while (engine.TakeLine(line)) result.lines.push_back(line);

  if (!exited && !engine.eof_) {
    result.timedOut = true;
    ADD_FAILURE() << "the engine did not finish within " << budget << " ms";
    engine.Kill();
  } else if (!exited) {
    // The output is closed; the exit follows at once.
    if (engine.WaitExit(std::max(1000, timeoutMs)) < 0) {
      result.timedOut = true;
      ADD_FAILURE() << "the engine closed its output but did not exit";
    }
  }
  result.exitStatus = result.timedOut ? -1 : engine.exitStatus_;
  if (options.expectExitZero && !result.timedOut && result.exitStatus != 0)
    ADD_FAILURE() << "the engine exited with status " << result.exitStatus;
  if (options.dropAnalysis) result.lines = DropAnalysis(result.lines);
  return result;
}

std::vector<std::string> RunScript(const std::vector<std::string>& lines, int timeoutMs,
                                   const ScriptOptions& options) {
  std::string input;
  for (const std::string& l : lines) input += l + "\n";
  return RunRawScript(input, timeoutMs, options).lines;
}

::testing::AssertionResult MatchTranscript(const std::vector<std::string>& actual,
                                           const std::vector<std::string>& expected) {
  // Comparing sizes first keeps expected[i] within range.
  bool same = actual.size() == expected.size();
  for (size_t i = 0; same && i < actual.size(); i++)
    same = expected[i] == ANY_MOVE ? IsMoveLine(actual[i]) : actual[i] == expected[i];
  if (same) return ::testing::AssertionSuccess();
  std::ostringstream msg;
  msg << "transcripts differ\n  expected (" << expected.size() << " lines):\n";
  for (const std::string& l : expected) msg << "    | " << l << "\n";
  msg << "  actual (" << actual.size() << " lines):\n";
  for (const std::string& l : actual) msg << "    | " << l << "\n";
  return ::testing::AssertionFailure() << msg.str();
}
