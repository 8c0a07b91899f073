// The timed search's cuts by the static evaluation: the rule at a node, and
// the node search with them still winning, defending and leaving the board
// as it found it.
#include "search/static_cuts.h"

#include <gtest/gtest.h>

#include "eval/evaluate.h"
#include "search/positions.h"
#include "search/test_position.h"

namespace {

using namespace search_test;

TEST(StaticCuts, TheRuleAtANode) {
  SetSettledPosition(15, RULE_FREESTYLE, QUIET_OPENING);
  Search.RootDepth = 5;
  const int e = Evaluate(3, WHITE);
  struct Case {
    int tableDepth, alpha, beta;
    bool cut;
  };
  constexpr int M = STATIC_CUT_MARGIN;
  constexpr int LAST = STATIC_CUT_DEPTH - 1;  // the deepest table depth cut
  const Case cases[] = {
      {2, e - 2 * M - 1, e - 2 * M, true},    // 2 margins above beta: fails high on the evaluation
      {2, e - 2 * M, e - 2 * M + 1, false},   // one short of the margin
      {2, e + 2 * M, e + 2 * M + 1, false},   // far below alpha: searched all the same
      {0, e - M - 1, e - M, true},            // a table depth below 1 counts as 1
      {LAST, e - LAST * M - 1, e - LAST * M, true},
      {LAST + 1, e - 10001, e - 10000, false},  // too deep to cut
      {2, e - 1000, e - 500, false},            // not a null window
  };
  for (const Case& c : cases) {
    const int v = StaticCut(3, c.tableDepth, c.alpha, c.beta, WHITE);
    EXPECT_EQ(v, c.cut ? e : NO_VALUE) << c.tableDepth << " " << c.alpha - e << " " << c.beta - e;
  }
}

TEST(StaticCuts, TheSearchWithCutsStillWinsAndDefends) {
  for (int rule : {RULE_FREESTYLE, RULE_STANDARD})
    for (int depth : {1, 3, 5}) {
      SetPosition(15, rule, FOUR_THEN_DOUBLE_FOUR);
      EXPECT_GE(SearchRoot(depth, BLACK, true), MATE_BOUND) << rule << " depth " << depth;
    }
  for (int rule : ALL_RULES)
    for (const OpenThreeDefence& c : OPEN_THREE_DEFENCES) {
      SetSettledPosition(15, rule, c.rows);
      const PatternBoard before = Board;
      const int v = SearchRoot(6, BLACK, true);
      EXPECT_GT(v, -MATE_BOUND) << c.name;
      EXPECT_TRUE(c.defences.count({BestMove.x, BestMove.y})) << c.name << " " << BestMove.x << "," << BestMove.y;
      EXPECT_TRUE(SameBoard(before, Board)) << c.name;
    }
}

}  // namespace
