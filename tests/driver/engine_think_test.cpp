// Thinks of the real engine binary: the fresh compact report, the order of
// the detailed analysis lines, and thinking until sxstop.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

TEST(EngineThink, FreshBeginWritesTheZeroSummary) {
  const auto out = RunScript({"START 15", "BEGIN", "END"}, 10000);
  EXPECT_TRUE(MatchTranscript(
      out, {ENGINE_GREETING, "OK", "MESSAGE 0.0 | 0 | 0 | 0ms | 0.0 | 0 | 4 | 0 ", "MESSAGE ", "7,7"}));
}

TEST(EngineThink, FreshBeginOnTwentyAndWithTheCentreBlocked) {
  EXPECT_TRUE(MatchTranscript(RunScript({"START 20", "BEGIN", "END"}, 10000, DROP_ANALYSIS),
                              {ENGINE_GREETING, "OK", "10,10"}));
  EXPECT_TRUE(MatchTranscript(RunScript({"START 15", "sxblock", "7,7", "done", "BEGIN", "END"}, 10000, DROP_ANALYSIS),
                              {ENGINE_GREETING, "OK", "6,7"}));
}

// A whole detailed think on a real search deep enough for progress lines:
// rule line, then REALTIME and DETAIL lines (progress lines only from the
// iteration of depth 8 on, DETAIL lines from depth 5 on, in increasing
// depth), the two summary lines, the best line, the block line, the move.
TEST(EngineThink, DetailedLinesComeInOrder) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  for (const char* line : {"START 15", "INFO show_detail 1", "INFO max_depth 9", "INFO timeout_turn 60000",
                           "sxblock", "0,0", "done", "BOARD", "7,7,2", "8,8,1", "6,8,2", "done"})
    engine.SendLine(line);
  std::vector<std::string> out;
  std::string line;
  while (engine.ReadLine(line, 60000)) {
    out.push_back(line);
    if (IsMoveLine(line)) break;
  }
  engine.SendLine("END");
  EXPECT_EQ(engine.WaitExit(10000), 0);

  size_t i = 0;
  ASSERT_GE(out.size(), 9u);
  EXPECT_EQ(out[i++], ENGINE_GREETING);
  EXPECT_EQ(out[i++], "OK");
  EXPECT_EQ(out[i++], "MESSAGE Rule Gomoku (Freestyle)");
  int lastDepth = 4;
  int realtimeLines = 0;
  while (i < out.size() && (StartsWith(out[i], "MESSAGE REALTIME") || StartsWith(out[i], "MESSAGE DETAIL"))) {
    if (StartsWith(out[i], "MESSAGE DETAIL")) {
      int d = 0;
      ASSERT_EQ(std::sscanf(out[i].c_str(), "MESSAGE DETAIL DEPTH:%d", &d), 1) << out[i];
      EXPECT_EQ(d, lastDepth + 1) << out[i];
      lastDepth = d;
    } else {
      EXPECT_GE(lastDepth, 7) << "progress line before the iteration of depth 8: " << out[i];
      realtimeLines++;
    }
    i++;
  }
  EXPECT_EQ(lastDepth, 9);
  EXPECT_GT(realtimeLines, 0);
  ASSERT_LE(i + 5, out.size());
  EXPECT_TRUE(StartsWith(out[i++], "MESSAGE Complexity: ")) << out[i - 1];
  EXPECT_TRUE(StartsWith(out[i++], "MESSAGE Speed: ")) << out[i - 1];
  EXPECT_TRUE(StartsWith(out[i++], "MESSAGE Bestline: ")) << out[i - 1];
  EXPECT_EQ(out[i++], "MESSAGE Block[15A] ");
  EXPECT_TRUE(IsMoveLine(out[i++])) << out[i - 1];
  EXPECT_EQ(i, out.size());
}

TEST(EngineThink, UnlimitedNodesThinksUntilStopped) {
  EngineProcess engine;
  ASSERT_TRUE(engine.Start());
  engine.SendLine("START 15");
  engine.SendLine("INFO max_node -1");
  engine.SendLine("INFO timeout_turn 0");  // the time budget does not count
  engine.SendLine("TURN 7,7");
  std::string line;
  ASSERT_TRUE(engine.ReadLine(line, 5000));
  EXPECT_EQ(line, ENGINE_GREETING);
  ASSERT_TRUE(engine.ReadLine(line, 5000));
  EXPECT_EQ(line, "OK");
  // Still thinking: nothing but analysis lines for a while.
  while (engine.ReadLine(line, 700)) ASSERT_TRUE(StartsWith(line, "MESSAGE")) << line;
  ASSERT_FALSE(engine.AtEof());
  engine.SendLine("sxstop");
  bool moved = false;
  while (engine.ReadLine(line, 5000)) {
    if (StartsWith(line, "MESSAGE")) continue;
    EXPECT_TRUE(IsMoveLine(line)) << line;
    EXPECT_NE(line, "7,7");
    moved = true;
    break;
  }
  EXPECT_TRUE(moved);
  engine.SendLine("END");
  EXPECT_EQ(engine.WaitExit(5000), 0);
}
