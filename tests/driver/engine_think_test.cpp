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

TEST(EngineThink, DetailedLinesComeInOrder) {
  const auto out = RunScript({"START 15", "INFO show_detail 1", "INFO max_depth 6", "INFO timeout_turn 5000",
                              "sxblock", "0,0", "done", "TURN 7,7", "END"},
                             30000);
  // Expected kinds, in order: rule line, any REALTIME or DETAIL lines,
  // the two summary lines, the best line, the block line, the move.
  size_t i = 0;
  ASSERT_GE(out.size(), 8u);
  EXPECT_EQ(out[i++], ENGINE_GREETING);
  EXPECT_EQ(out[i++], "OK");
  EXPECT_EQ(out[i++], "MESSAGE Rule Gomoku (Freestyle)");
  int detailLines = 0;
  while (i < out.size() && (StartsWith(out[i], "MESSAGE REALTIME") || StartsWith(out[i], "MESSAGE DETAIL"))) {
    if (StartsWith(out[i], "MESSAGE DETAIL")) {
      int d = 0;
      ASSERT_EQ(std::sscanf(out[i].c_str(), "MESSAGE DETAIL DEPTH:%d", &d), 1) << out[i];
      EXPECT_GE(d, 5) << out[i];
      detailLines++;
    }
    i++;
  }
  EXPECT_LE(detailLines, 2);
  ASSERT_LT(i + 4, out.size() + 1);
  EXPECT_TRUE(StartsWith(out[i++], "MESSAGE Complexity: ")) << out[i - 1];
  EXPECT_TRUE(StartsWith(out[i++], "MESSAGE Speed: ")) << out[i - 1];
  EXPECT_TRUE(StartsWith(out[i++], "MESSAGE Bestline: ")) << out[i - 1];
  EXPECT_EQ(out[i++], "MESSAGE Block[15A] ");
  ASSERT_LT(i, out.size());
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
