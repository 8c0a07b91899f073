// Interactive sessions with the engine process: stopping a running think,
// a move command arriving during a think, take-back of the engine's own
// move, a whole game of alternating moves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/engine_process.h"

namespace {

// Generous: a think stopped by a command answers at its next check point.
constexpr int REPLY_MS = 30000;

// Reads lines until a non-analysis line arrives; fails the test otherwise.
std::string NextReply(EngineProcess& engine) {
  std::string line;
  while (engine.ReadLine(line, REPLY_MS)) {
    if (!IsAnalysisLine(line)) return line;
  }
  ADD_FAILURE() << "no reply from the engine";
  return "";
}

void ExpectNewGame(EngineProcess& engine) {
  EXPECT_EQ(NextReply(engine), ENGINE_GREETING);
  EXPECT_EQ(NextReply(engine), "OK");
}

// Reads the rest of the output after END; expects no further reply and exit 0.
void ExpectCleanEnd(EngineProcess& engine) {
  engine.SendLine("END");
  engine.CloseInput();
  std::string line;
  while (engine.ReadLine(line, REPLY_MS)) EXPECT_TRUE(IsAnalysisLine(line)) << line;
  EXPECT_TRUE(engine.AtEof());
  EXPECT_EQ(engine.WaitExit(REPLY_MS), 0);
}

std::pair<int, int> ParseMove(const std::string& line) {
  int x = -1, y = -1;
  EXPECT_EQ(sscanf(line.c_str(), "%d,%d", &x, &y), 2) << line;
  return {x, y};
}

TEST(Session, SxstopEndsAThinkWithAMove) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.SendLine("START 15");
  ExpectNewGame(engine);
  engine.SendLine("INFO max_node -1");  // think until stopped
  engine.SendLine("TURN 7,7");
  engine.SendLine("sxstop");
  const std::string move = NextReply(engine);
  EXPECT_TRUE(IsMoveLine(move)) << move;
  EXPECT_NE(move, "7,7");
  // Ready for the next command at once.
  engine.SendLine("PLAY 0,0");
  EXPECT_EQ(NextReply(engine), "0,0");
  engine.SendLine("sxstop");  // nothing running: no reply
  engine.SendLine("PLAY 14,14");
  EXPECT_EQ(NextReply(engine), "14,14");
  ExpectCleanEnd(engine);
}

TEST(Session, EachTurnDuringAThinkGetsOneMove) {
  // With max_node -1 every think runs until the next command stops it; each
  // TURN first stops the think before it, which answers with its move.
  const auto out = RunScript({"START 15", "INFO max_node -1", "TURN 7,7", "TURN 0,0", "TURN 14,14", "TURN 0,14", "END"},
                             60000, DROP_ANALYSIS);
  EXPECT_TRUE(MatchTranscript(out, {ENGINE_GREETING, "OK", ANY_MOVE, ANY_MOVE, ANY_MOVE, ANY_MOVE}));
  // All moves on distinct free points.
  std::set<std::string> seen = {"7,7", "0,0", "14,14", "0,14"};
  for (size_t i = 2; i < out.size(); i++) EXPECT_TRUE(seen.insert(out[i]).second) << out[i];
}

TEST(Session, TakeBackTheEnginesMove) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.SendLine("INFO max_node 50");  // a short think
  engine.SendLine("START 15");
  ExpectNewGame(engine);
  engine.SendLine("TURN 7,7");
  const std::string move = NextReply(engine);
  ASSERT_TRUE(IsMoveLine(move)) << move;
  engine.SendLine("TAKEBACK 7,7");  // not the last move
  EXPECT_EQ(NextReply(engine), "ERROR bad coordinates");
  engine.SendLine("TAKEBACK " + move);
  EXPECT_EQ(NextReply(engine), "OK");
  engine.SendLine("TAKEBACK 7,7");
  EXPECT_EQ(NextReply(engine), "OK");
  engine.SendLine("TAKEBACK 7,7");
  EXPECT_EQ(NextReply(engine), "ERROR bad coordinates");
  // The board is empty again: the engine opens in the centre.
  engine.SendLine("BEGIN");
  EXPECT_EQ(NextReply(engine), "7,7");
  ExpectCleanEnd(engine);
}

TEST(Session, AlternatingGameOnSmallBoard) {
  // On a 5x5 board the engine and the opponent fill the board; every move
  // must land on a free point and every TURN gets exactly one answer.
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.SendLine("INFO max_node 50");  // short thinks
  engine.SendLine("START 5");
  ExpectNewGame(engine);
  std::set<std::pair<int, int>> used;
  engine.SendLine("BEGIN");
  std::string reply = NextReply(engine);
  EXPECT_EQ(reply, "2,2");
  used.insert(ParseMove(reply));
  for (int x = 0; x < 5; x++)
    for (int y = 0; y < 5; y++) {
      if (used.size() >= 24 || used.count({x, y})) continue;
      used.insert({x, y});
      engine.SendLine("TURN " + std::to_string(x) + "," + std::to_string(y));
      reply = NextReply(engine);
      ASSERT_TRUE(IsMoveLine(reply)) << reply;
      auto m = ParseMove(reply);
      EXPECT_TRUE(m.first >= 0 && m.first < 5 && m.second >= 0 && m.second < 5) << reply;
      EXPECT_TRUE(used.insert(m).second) << "point played twice: " << reply;
    }
  ExpectCleanEnd(engine);
}

TEST(Session, ShowForbiddenDuringAThinkComesAfterTheMove) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.SendLine("INFO rule 2");
  engine.SendLine("START 15");
  ExpectNewGame(engine);
  engine.SendLine("INFO max_node -1");
  engine.SendLine("TURN 7,7");
  engine.SendLine("sxshowforbid");
  engine.SendLine("sxshowforbid");
  engine.SendLine("sxstop");
  EXPECT_TRUE(IsMoveLine(NextReply(engine)));
  EXPECT_EQ(NextReply(engine), "FORBID .");
  EXPECT_EQ(NextReply(engine), "FORBID .");
  // Idle now: answered at once.
  engine.SendLine("sxshowforbid");
  EXPECT_EQ(NextReply(engine), "FORBID .");
  ExpectCleanEnd(engine);
}

TEST(Session, StopsAThinkOnSeveralThreadsLikeOnOne) {
  // sxstop, a move command and END each end a think that would run until
  // stopped, whatever the number of search threads.
  for (const char* threads : {"1", "4", "64"}) {
    SCOPED_TRACE(threads);
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    engine.SendLine(std::string("INFO thread_num ") + threads);
    engine.SendLine("START 15");
    ExpectNewGame(engine);
    engine.SendLine("INFO max_node -1");
    engine.SendLine("TURN 7,7");
    engine.SendLine("sxstop");
    std::set<std::string> seen = {"7,7"};
    std::string move = NextReply(engine);
    EXPECT_TRUE(IsMoveLine(move) && seen.insert(move).second) << move;
    engine.SendLine("TURN 0,0");
    engine.SendLine("TURN 14,14");  // stops the think on 0,0 first
    move = NextReply(engine);
    EXPECT_TRUE(IsMoveLine(move) && move != "0,0" && move != "14,14" && seen.insert(move).second) << move;
    // END during the think on 14,14: its move, then the process ends.
    engine.SendLine("END");
    engine.CloseInput();
    move = NextReply(engine);
    EXPECT_TRUE(IsMoveLine(move) && seen.insert(move).second) << move;
    std::string line;
    while (engine.ReadLine(line, REPLY_MS)) EXPECT_TRUE(IsAnalysisLine(line)) << line;
    EXPECT_EQ(engine.WaitExit(REPLY_MS), 0);
  }
}

TEST(Session, ProgressLinesOfSeveralThreadsComeFromOneRoot) {
  // With progress lines on, only the deciding thread writes them: every
  // POS is followed by the DONE of the same point before the next POS.
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.SendLine("INFO thread_num 4");
  engine.SendLine("INFO show_detail 1");
  engine.SendLine("INFO max_node 3000");
  engine.SendLine("START 15");
  ExpectNewGame(engine);
  engine.SendLine("TURN 7,7");
  std::string line, open;
  int pairs = 0;
  while (engine.ReadLine(line, REPLY_MS) && !IsMoveLine(line)) {
    if (line.rfind("MESSAGE REALTIME POS ", 0) == 0) {
      EXPECT_EQ(open, "") << line;
      open = line.substr(21);
    } else if (line.rfind("MESSAGE REALTIME DONE ", 0) == 0) {
      EXPECT_EQ(open, line.substr(22));
      open.clear();
      pairs++;
    }
  }
  EXPECT_TRUE(IsMoveLine(line)) << line;
  EXPECT_GT(pairs, 0);
  ExpectCleanEnd(engine);
}

TEST(Session, BoardMarkOutlastsTheSearches) {
  // A mark beside White's stones of row 11, met by the threat search and the
  // shortcuts of the thinks that follow; it must still be a mark afterwards.
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.SendLine("INFO max_depth 1");
  engine.SendLine("START 15");
  ExpectNewGame(engine);
  engine.SendLine("TURN 10,2");
  EXPECT_TRUE(IsMoveLine(NextReply(engine)));
  engine.SendLine("INFO max_depth 3");
  for (const char* line : {"BOARD", "11,4,2", "11,8,3", "11,6,1", "10,8,2", "11,9,2", "12,4,2", "done"})
    engine.SendLine(line);
  std::string reply = NextReply(engine);
  EXPECT_TRUE(IsMoveLine(reply)) << reply;
  EXPECT_NE(reply, "11,8");
  engine.SendLine("INFO max_depth 1");
  engine.SendLine("TURN 9,10");
  reply = NextReply(engine);
  EXPECT_TRUE(IsMoveLine(reply)) << reply;
  EXPECT_NE(reply, "11,8");
  engine.SendLine("PLAY 11,8");
  EXPECT_EQ(NextReply(engine), "ERROR my move [11,8]");
  EXPECT_EQ(NextReply(engine), "11,8");
  ExpectCleanEnd(engine);
}

TEST(Session, ThinksOnSeveralThreadsUnderLimitsOfTheProcess) {
  // Search threads get stacks of their own size: neither an unlimited nor a
  // small stack limit starves them, and under a limit on the address space
  // (as a manager may set for its memory limit) the think runs with the
  // threads that can be had. Sanitizers need more address space than that.
  if (std::getenv("SORVEX_ENGINE_CMD") != nullptr) GTEST_SKIP() << "limits of the native engine";
  std::vector<const char*> limits = {"-s unlimited", "-s 1024", "-s 65536"};
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  limits.push_back("-v 358400");
  limits.push_back("-v 100000");
#endif
  for (const char* limit : limits) {
    SCOPED_TRACE(limit);
    std::vector<std::string> command = {"/bin/sh", "-c", std::string("ulimit ") + limit +
                                        " 2>/dev/null || exit 77; exec \"$@\"", "sh"};
    for (const std::string& word : NextEngineCommand()) command.push_back(word);
    const ScriptResult r = RunRawScript(
        "INFO max_memory 367001600\nINFO thread_num 4\nSTART 15\nBEGIN\nTURN 8,8\nEND\n", 30000,
        {true, false, command});
    if (r.exitStatus == 77) continue;  // the hard limit forbids it here
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_TRUE(MatchTranscript(r.lines, {ENGINE_GREETING, "OK", "7,7", ANY_MOVE}));
  }
}

TEST(Harness, MoveLinesAndAnalysisFilter) {
  for (const char* yes : {"7,7", "0,0", "-1,-1", "10,19", "123,4"}) EXPECT_TRUE(IsMoveLine(yes)) << yes;
  for (const char* no : {"", "7", "7,", ",7", "7,7 ", " 7,7", "a,b", "7;7", "7,7,1", "OK"})
    EXPECT_FALSE(IsMoveLine(no)) << no;
  EXPECT_FALSE(IsAnalysisLine(ENGINE_GREETING));
  EXPECT_TRUE(IsAnalysisLine("MESSAGE 1.0 | 3 | 4"));
  EXPECT_TRUE(IsAnalysisLine("MESSAGE REALTIME BEST 7,7"));
  EXPECT_FALSE(IsAnalysisLine("OK"));
  EXPECT_FALSE(IsAnalysisLine("FORBID ."));
  EXPECT_EQ(DropAnalysis({"MESSAGE a", ENGINE_GREETING, "OK", "MESSAGE b", "7,7"}),
            (std::vector<std::string>{ENGINE_GREETING, "OK", "7,7"}));
  EXPECT_TRUE(MatchTranscript({"OK", "3,4"}, {"OK", ANY_MOVE}));
  EXPECT_FALSE(MatchTranscript({"OK", "3,4x"}, {"OK", ANY_MOVE}));
  EXPECT_FALSE(MatchTranscript({"OK"}, {"OK", ANY_MOVE}));
}

TEST(Harness, ProcessControl) {
  // A program that never exits is killed by WaitExit after its time-out.
  EngineProcess sleeper;
  ASSERT_TRUE(sleeper.Start({"sleep", "30"}));
  EXPECT_EQ(sleeper.WaitExit(200), -1);
  EXPECT_FALSE(sleeper.Running());
  // Exit status and output of a short program; ReadLine strips the CR.
  EngineProcess shell;
  ASSERT_TRUE(shell.Start({"sh", "-c", "read a; printf '%s\\r\\nsecond\\n' \"$a\"; exit 3"}));
  EXPECT_TRUE(shell.SendLine("first"));
  std::string line;
  ASSERT_TRUE(shell.ReadLine(line, 5000));
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(shell.ReadLine(line, 5000));
  EXPECT_EQ(line, "second");
  EXPECT_FALSE(shell.ReadLine(line, 5000));
  EXPECT_TRUE(shell.AtEof());
  EXPECT_EQ(shell.WaitExit(5000), 3);
  // A missing program shows as exit status 127.
  EngineProcess missing;
  ASSERT_TRUE(missing.Start({"/nonexistent/sorvex-engine"}));
  EXPECT_EQ(missing.WaitExit(5000), 127);
  // ReadLine times out on silence.
  EngineProcess quiet;
  ASSERT_TRUE(quiet.Start({"sleep", "30"}));
  EXPECT_FALSE(quiet.ReadLine(line, 100));
  EXPECT_FALSE(quiet.AtEof());
}  // the destructor kills the last sleeper

}  // namespace
