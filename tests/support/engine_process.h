// Test harness for talking to the real engine binary over pipes: start it,
// send lines, read replies with time-outs, run whole scripts, and compare
// transcripts. Linux only (fork/exec, pipes, poll).
//
// Which program is started:
//   - the environment variable SORVEX_ENGINE_CMD when set, split on blanks
//     (for example "wine64 /path/pbrain-sorvex.exe"); the first word is looked
//     up on PATH;
//   - otherwise the engine built with the tests (SORVEX_ENGINE_PATH).
// The second program, pbrain-sorvex-next, is found the same way through
// SORVEX_NEXT_ENGINE_CMD and SORVEX_NEXT_ENGINE_PATH (NextEngineCommand()).
// The engine's stderr goes to /dev/null.
//
// Time-outs: every time-out given to this harness, in milliseconds, is
// multiplied by the environment variable SORVEX_TIMEOUT_SCALE (a decimal
// number, default 1), so slow runs (emulators, sanitizers) only need that
// variable, not edited tests.
//
// End of input ends the engine at once, without the move of a think still
// running; a script that expects a move must therefore end with "END", which
// waits for the think before the engine exits.
//
// Typical use:
//   auto out = RunScript({"START 15", "BEGIN", "END"}, 10000, DROP_ANALYSIS);
//   EXPECT_TRUE(MatchTranscript(out, {"MESSAGE Sorvex 2015 Dodovu 0.4.35 :-)", "OK", "7,7"}));
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

// The start-up line of every new game (kept by the analysis filter).
inline const char* const ENGINE_GREETING = "MESSAGE Sorvex 2015 Dodovu 0.4.35 :-)";
// Wildcard in expected transcripts: matches any move line "x,y".
inline const char* const ANY_MOVE = "<move>";

// ms multiplied by SORVEX_TIMEOUT_SCALE.
int ScaledTimeout(int ms);
// The command line that starts the engine (see above).
std::vector<std::string> EngineCommand();
// The command line that starts pbrain-sorvex-next (see above).
std::vector<std::string> NextEngineCommand();

// True for a move line: optional minus, digits, comma, optional minus, digits.
bool IsMoveLine(const std::string& line);
// True for analysis output: a line starting with "MESSAGE" other than the
// new-game line ENGINE_GREETING.
bool IsAnalysisLine(const std::string& line);
// The lines without the analysis lines.
std::vector<std::string> DropAnalysis(const std::vector<std::string>& lines);

struct ScriptOptions {
  // Drop analysis lines (see IsAnalysisLine) from the result.
  bool dropAnalysis = false;
  // Fail the test (ADD_FAILURE) when the engine exits with a status other
  // than 0.
  bool expectExitZero = true;
  // The program to run; empty for EngineCommand().
  std::vector<std::string> command = {};
};

// Options with the analysis lines dropped and exit status 0 expected.
inline const ScriptOptions DROP_ANALYSIS{true, true};

struct ScriptResult {
  std::vector<std::string> lines;  // every output line, in order
  int exitStatus = -1;             // as EngineProcess::WaitExit
  bool timedOut = false;
};

// One engine child process with pipes to its stdin and from its stdout.
// Not copyable. The destructor kills a child that is still running.
class EngineProcess {
 public:
  EngineProcess() = default;
  ~EngineProcess();
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  // Starts the engine (EngineCommand()). False when it cannot be started.
  bool Start();
  // Starts the given program with its arguments instead.
  bool Start(const std::vector<std::string>& argv);

  // Writes line and a newline to the engine's stdin. False once the input is
  // closed or the engine has gone.
  bool SendLine(const std::string& line);
  // Writes bytes exactly as given (for CR LF, missing final newline, ...).
  bool SendRaw(const std::string& bytes);
  // Closes the engine's stdin (the engine then sees end of input).
  void CloseInput();

  // Reads the next output line into line, without its newline and one
  // trailing '\r'. Waits at most timeoutMs (scaled). False on time-out, or at
  // end of output with nothing left (see AtEof()).
  bool ReadLine(std::string& line, int timeoutMs);
  // True once the engine has closed its stdout and every line has been read.
  bool AtEof() const { return eof_ && buffer_.empty(); }

  // Waits at most timeoutMs (scaled) for the engine to exit. Returns its exit
  // status, 128 + signal number when killed by a signal, or -1 on time-out
  // (the engine is then killed).
  int WaitExit(int timeoutMs);
  // Kills a running engine at once (SIGKILL) and reaps it.
  void Kill();

  // True from Start until the child has been reaped (WaitExit or Kill).
  bool Running() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

 private:
  // Moves one complete line from buffer_ into line; at EOF also a last
  // unterminated piece.
  bool TakeLine(std::string& line);
  // Reads what is available within waitMs into buffer_; false on time-out.
  bool Fill(int waitMs);
  // Reaps the child without waiting; true once it has exited.
  bool Reap();

  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  bool eof_ = false;
  int exitStatus_ = -1;
  std::string buffer_;

  friend ScriptResult RunRawScript(const std::string&, int, const ScriptOptions&);
};

// Starts the engine, writes input (raw bytes), closes its stdin, and collects
// its output until it exits or timeoutMs (scaled) has passed; on time-out the
// test fails via ADD_FAILURE and the engine is killed. Input is written while
// output is read, so long scripts cannot dead-lock on full pipes.
ScriptResult RunRawScript(const std::string& input, int timeoutMs = 20000, const ScriptOptions& options = {});
// As RunRawScript with each line followed by a newline; returns the lines.
std::vector<std::string> RunScript(const std::vector<std::string>& lines, int timeoutMs = 20000,
                                   const ScriptOptions& options = {});

// Compares output with expected line by line; an expected ANY_MOVE matches
// any move line. On mismatch the message shows both transcripts.
::testing::AssertionResult MatchTranscript(const std::vector<std::string>& actual,
                                           const std::vector<std::string>& expected);
