// The real engine lists exactly the Renju forbidden points of a position set
// up with sxboard: a double-three point and a double-four point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

// Black (first line, then every other line): a double three at (7,7) from
// row 7 and column 7, and XXX.?.XXX in row 12 with ? at (12,5). White stones
// far from both.
std::vector<std::string> PositionLines() {
  const char* black[] = {"7,5", "7,6", "5,7", "6,7", "12,1", "12,2", "12,3", "12,7", "12,8", "12,9"};
  const char* white[] = {"0,0", "0,4", "0,8", "0,12", "2,1", "2,5", "2,9", "2,13", "14,0", "14,14"};
  std::vector<std::string> lines{"sxboard"};
  for (int i = 0; i < 10; ++i) {
    lines.push_back(std::string(black[i]) + ",2");
    lines.push_back(std::string(white[i]) + ",1");
  }
  lines.push_back("done");
  return lines;
}

std::vector<std::string> Script(const char* rule) {
  std::vector<std::string> lines{std::string("INFO rule ") + rule, "START 15"};
  for (const std::string& l : PositionLines()) lines.push_back(l);
  lines.push_back("sxshowforbid");
  lines.push_back("END");
  return lines;
}

TEST(ShowForbid, ListsDoubleThreeAndDoubleFourPoints) {
  const auto out = RunScript(Script("4"), 20000, DROP_ANALYSIS);
  EXPECT_TRUE(MatchTranscript(out, {ENGINE_GREETING, "OK", "FORBID 07071205."}));
}

TEST(ShowForbid, NothingUnderOtherRules) {
  for (const char* rule : {"0", "1"}) {
    const auto out = RunScript(Script(rule), 20000, DROP_ANALYSIS);
    EXPECT_TRUE(MatchTranscript(out, {ENGINE_GREETING, "OK"})) << "rule " << rule;
  }
}

TEST(ShowForbid, EmptyBoardUnderRenju) {
  const auto out = RunScript({"INFO rule 4", "START 15", "sxshowforbid", "END"}, 20000, DROP_ANALYSIS);
  EXPECT_TRUE(MatchTranscript(out, {ENGINE_GREETING, "OK", "FORBID ."}));
}

}  // namespace
