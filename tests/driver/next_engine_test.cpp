// The program pbrain-sorvex-next over the protocol: the same greeting and
// replies as pbrain-sorvex, thinks within the turn time, the same move under
// the same node limit, the last finished iteration's move and line when a
// root window that failed low is stopped, INFO search_mode switching between
// the searches (each program then answers exactly as the other), and sxstop
// and END during a think that would run until stopped.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

const std::string HI = ENGINE_GREETING;
// Generous: every think here is bounded by nodes or depth or stopped.
constexpr int REPLY_MS = 30000;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Lines after which the engine thinks and answers with a move.
bool StartsThink(const std::string& line) {
  return StartsWith(line, "TURN ") || line == "BEGIN" || line == "done" || line == "DONE";
}

// Runs the program on the lines, waiting for the move of each think before
// the next line goes out (a command during a think would stop it), then
// ends it with END. Returns every output line.
std::vector<std::string> Converse(const std::vector<std::string>& command, const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  EngineProcess engine;
  if (!engine.Start(command)) {
    ADD_FAILURE() << "cannot start " << command[0];
    return out;
  }
  std::string line;
  for (const std::string& l : lines) {
    engine.SendLine(l);
    if (!StartsThink(l)) continue;
    bool moved = false;
    while (!moved && engine.ReadLine(line, REPLY_MS)) {
      out.push_back(line);
      moved = IsMoveLine(line);
    }
    if (!moved) {
      ADD_FAILURE() << "no move after " << l;
      return out;
    }
  }
  engine.SendLine("END");
  engine.CloseInput();
  while (engine.ReadLine(line, REPLY_MS)) out.push_back(line);
  EXPECT_EQ(engine.WaitExit(REPLY_MS), 0);
  return out;
}

// The report with the clock taken out: in the summary line
// "MESSAGE share | depth | reach | time | branching | speed | window | value"
// the time and the speed become "*". Everything else depends on the search
// alone.
std::vector<std::string> WithoutTimes(std::vector<std::string> lines) {
  for (std::string& l : lines) {
    std::vector<std::string> fields;
    size_t start = 0, bar;
    while ((bar = l.find(" | ", start)) != std::string::npos) {
      fields.push_back(l.substr(start, bar - start));
      start = bar + 3;
    }
    fields.push_back(l.substr(start));
    if (fields.size() != 8) continue;
    fields[3] = fields[5] = "*";
    l = fields[0];
    for (size_t i = 1; i < fields.size(); i++) l += " | " + fields[i];
  }
  return lines;
}

std::vector<std::string> Moves(const std::vector<std::string>& lines) {
  std::vector<std::string> moves;
  for (const std::string& l : lines)
    if (IsMoveLine(l)) moves.push_back(l);
  return moves;
}

// The summary line's time in ms, or -1.
long long ReportedTime(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    double share, branching;
    int depth, reach;
    long long ms;
    if (std::sscanf(l.c_str(), "MESSAGE %lf | %d | %d | %lldms | %lf", &share, &depth, &reach, &ms, &branching) == 5)
      return ms;
  }
  return -1;
}

std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Two thinks bounded by nodes and depth, on a position of the game's
// opening: a block of stones, then a move of the opponent.
const std::vector<std::string> BOUNDED_GAME = {
    "START 15", "INFO max_node 60", "INFO max_depth 6", "BOARD", "7,7,1", "8,8,2", "6,8,1", "8,6,2", "done",
    "TURN 1,1"};

TEST(NextEngine, AboutIsTheStagedProgramsReply) {
  const auto next = RunScript({"ABOUT"}, 10000, {false, true, NextEngineCommand()});
  const auto staged = RunScript({"ABOUT"}, 10000);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_TRUE(StartsWith(next[0], "name=\"Sorvex\"")) << next[0];
  EXPECT_EQ(next, staged);
}

TEST(NextEngine, ProtocolCommands) {
  const ScriptOptions options{true, true, NextEngineCommand()};
  const struct {
    const char* name;
    std::vector<std::string> input, output;
  } cases[] = {
      {"BEGIN plays the centre", {"START 15", "BEGIN", "END"}, {HI, "OK", "7,7"}},
      {"BEGIN on 20x20", {"START 20", "BEGIN", "END"}, {HI, "OK", "10,10"}},
      {"empty BOARD plays the centre", {"START 15", "BOARD", "done", "END"}, {HI, "OK", "7,7"}},
      {"INFO writes nothing", {"INFO search_mode 1", "INFO search_mode 0", "INFO search_mode x", "START 15", "PLAY 3,4"},
       {HI, "OK", "3,4"}},
      {"errors as before", {"START 21", "START 15", "TURN 15,3", "PLAY 3,4", "PLAY 3,4"},
       {"ERROR size of the board", HI, "OK", "ERROR bad coordinates", "3,4", "ERROR my move [3,4]", "3,4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(MatchTranscript(RunScript(c.input, 20000, options), c.output));
  }
}

TEST(NextEngine, BoardBlockThinksAndAnswersALegalMove) {
  const std::set<std::string> taken = {"7,7", "8,8", "6,8", "8,6", "7,9"};
  const auto out = DropAnalysis(Converse(
      NextEngineCommand(),
      {"START 15", "INFO max_node 100", "BOARD", "7,7,1", "8,8,2", "6,8,1", "8,6,2", "7,9,1", "done"}));
  ASSERT_TRUE(MatchTranscript(out, {HI, "OK", ANY_MOVE}));
  EXPECT_FALSE(taken.count(out[2])) << out[2];
  int x = -1, y = -1;
  ASSERT_EQ(std::sscanf(out[2].c_str(), "%d,%d", &x, &y), 2);
  EXPECT_TRUE(x >= 0 && x < 15 && y >= 0 && y < 15) << out[2];
}

TEST(NextEngine, TurnAnswersWithinTheTurnTime) {
  constexpr int TURN_MS = 500;
  const auto out = Converse(NextEngineCommand(), {"INFO timeout_turn " + std::to_string(TURN_MS), "START 15",
                                                 "TURN 7,7"});
  const auto moves = Moves(out);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_NE(moves[0], "7,7");
  // Without the turn time the think would go on for the default 30 s; the
  // engine's own clock says how long it took.
  const long long ms = ReportedTime(out);
  EXPECT_GE(ms, 0);
  EXPECT_LE(ms, TURN_MS);
}

TEST(NextEngine, SameNodeLimitSameReplies) {
  const auto first = WithoutTimes(Converse(NextEngineCommand(), BOUNDED_GAME));
  const auto second = WithoutTimes(Converse(NextEngineCommand(), BOUNDED_GAME));
  EXPECT_EQ(Moves(first).size(), 2u);
  EXPECT_TRUE(MatchTranscript(second, first));
}

// Two positions of played games where a node limit stops an iteration of
// the timed search in a window that had failed low at the root: every move
// it searched came back at or below the window, so it chose none. The think
// must still answer with the move of its last accepted iteration and show
// that iteration's line, not an empty line or the failed window's first move.
TEST(NextEngine, AStoppedWindowThatFailedLowChoosesNothing) {
  const struct {
    const char* name;
    const char* maxNode;
    std::vector<std::string> stones;  // in play order; the last is the opponent's
  } cases[] = {
      {"stopped in the seventh iteration", "200",
       {"7,7", "6,7", "8,6", "6,8", "5,9", "7,8", "8,8", "6,6", "6,9", "7,9", "5,7", "5,8", "8,9", "8,10", "6,5", "8,5",
        "7,6"}},
      {"stopped in the eighth iteration", "300",
       {"7,7", "8,8", "8,10", "7,6", "10,8", "9,9", "10,10", "10,9", "11,9", "9,11", "9,7", "8,6", "8,7", "10,7", "9,10",
        "11,10", "6,9", "6,7", "9,6", "7,8", "5,8", "7,10", "5,6"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> script = {"INFO show_detail 1", std::string("INFO max_node ") + c.maxNode, "START 15",
                                       "BOARD"};
    const size_t n = c.stones.size();
    for (size_t i = 0; i < n; i++) script.push_back(c.stones[i] + ((n - 1 - i) % 2 == 0 ? ",2" : ",1"));
    script.push_back("done");
    const auto out = Converse(NextEngineCommand(), script);
    const auto moves = Moves(out);
    ASSERT_EQ(moves.size(), 1u);
    std::string detail, best;
    for (const std::string& l : out) {
      if (StartsWith(l, "MESSAGE DETAIL ")) detail = l;
      if (StartsWith(l, "MESSAGE Bestline: ")) best = l;
    }
    int x = -1, y = -1;
    ASSERT_EQ(std::sscanf(moves[0].c_str(), "%d,%d", &x, &y), 2);
    char point[16];
    std::snprintf(point, sizeof point, "%d%c", 15 - x, 'A' + y);
    EXPECT_TRUE(StartsWith(best, (std::string("MESSAGE Bestline: [") + point + "]").c_str())) << best;
    std::snprintf(point, sizeof point, "[%d,%c]", 15 - x, 'A' + y);
    EXPECT_NE(detail.find(point), std::string::npos) << detail;
    EXPECT_EQ(detail.find('*'), std::string::npos) << detail;  // the stopped iteration is not reported
  }
}

TEST(NextEngine, SearchModeSwitchesBetweenTheSearches) {
  const auto staged = WithoutTimes(Converse(EngineCommand(), BOUNDED_GAME));
  const auto timed = WithoutTimes(Converse(EngineCommand(), With({"INFO search_mode 1"}, BOUNDED_GAME)));
  const auto pvs = WithoutTimes(Converse(EngineCommand(), With({"INFO search_mode 2"}, BOUNDED_GAME)));
  ASSERT_EQ(Moves(staged).size(), 2u);
  ASSERT_EQ(Moves(timed).size(), 2u);
  ASSERT_EQ(Moves(pvs).size(), 2u);
  // The three searches report differently on this game, so that the checks
  // below tell which one ran.
  ASSERT_NE(staged, timed);
  ASSERT_NE(staged, pvs);
  ASSERT_NE(timed, pvs);
  const struct {
    const char* name;
    std::vector<std::string> command;
    std::vector<std::string> modes;
    const std::vector<std::string>& expected;
  } cases[] = {
      {"pbrain-sorvex-next, its default", NextEngineCommand(), {}, timed},
      {"pbrain-sorvex-next, search_mode 1", NextEngineCommand(), {"INFO search_mode 1"}, timed},
      {"pbrain-sorvex-next, search_mode 0", NextEngineCommand(), {"INFO search_mode 0"}, staged},
      {"pbrain-sorvex-next, search_mode 7 counts as 0", NextEngineCommand(), {"INFO search_mode 7"}, staged},
      {"pbrain-sorvex-next, search_mode 2", NextEngineCommand(), {"INFO search_mode 2"}, pvs},
      {"pbrain-sorvex-next, search_mode 3 counts as 0", NextEngineCommand(), {"INFO search_mode 2", "INFO search_mode 3"},
       staged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(MatchTranscript(WithoutTimes(Converse(c.command, With(c.modes, BOUNDED_GAME))), c.expected));
  }
  // Switched between two thinks of one game: the second is the other search's.
  const std::vector<std::string> firstThink(BOUNDED_GAME.begin(), BOUNDED_GAME.end() - 1);
  const auto mixed = WithoutTimes(
      Converse(NextEngineCommand(), With(With({"INFO search_mode 2"}, firstThink), {"INFO search_mode 1", "TURN 1,1"})));
  const auto pvsThenTimed = WithoutTimes(Converse(EngineCommand(), With(With({"INFO search_mode 2"}, firstThink),
                                                                         {"INFO search_mode 1", "TURN 1,1"})));
  EXPECT_TRUE(MatchTranscript(mixed, pvsThenTimed));
}

TEST(NextEngine, SxstopEndsAThinkUntilStopped) {
  for (const char* threads : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread_num ") + threads);
    EngineProcess engine;
    ASSERT_TRUE(engine.Start(NextEngineCommand()));
    engine.SendLine("START 15");
    engine.SendLine(std::string("INFO thread_num ") + threads);
    engine.SendLine("INFO max_node -1");
    engine.SendLine("INFO timeout_turn 0");  // the time does not count
    engine.SendLine("TURN 7,7");
    std::string line;
    ASSERT_TRUE(engine.ReadLine(line, 5000));
    EXPECT_EQ(line, HI);
    ASSERT_TRUE(engine.ReadLine(line, 5000));
    EXPECT_EQ(line, "OK");
    // Still thinking: nothing but analysis lines for a while.
    while (engine.ReadLine(line, 700)) ASSERT_TRUE(StartsWith(line, "MESSAGE")) << line;
    ASSERT_FALSE(engine.AtEof());
    engine.SendLine("sxstop");
    std::string move;
    while (move.empty() && engine.ReadLine(line, REPLY_MS))
      if (!IsAnalysisLine(line)) move = line;
    EXPECT_TRUE(IsMoveLine(move)) << move;
    EXPECT_NE(move, "7,7");
    // Ready for the next command at once.
    engine.SendLine("PLAY 0,0");
    std::string reply;
    while (reply.empty() && engine.ReadLine(line, REPLY_MS))
      if (!IsAnalysisLine(line)) reply = line;
    EXPECT_EQ(reply, "0,0");
    engine.SendLine("END");
    EXPECT_EQ(engine.WaitExit(REPLY_MS), 0);
  }
}

TEST(NextEngine, EndDuringAThinkWritesTheMoveThenExits) {
  const ScriptOptions options{true, true, NextEngineCommand()};
  for (const char* threads : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread_num ") + threads);
    const auto out = RunScript({std::string("INFO thread_num ") + threads, "START 15", "INFO max_node -1", "TURN 7,7",
                                "END", "PLAY 1,1"},
                               REPLY_MS, options);
    EXPECT_TRUE(MatchTranscript(out, {HI, "OK", ANY_MOVE}));
  }
}

}  // namespace
