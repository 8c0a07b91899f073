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
  Search.RootDepth = 5;  // depth 3 is slot 2, its grandparent slot 0
  const int e = Evaluate(3, WHITE);
  constexpr int NONE = NO_VALUE;
  struct Case {
    int grandparent;  // the evaluation slot 0 kept, or NONE
    int tableDepth, alpha, beta;
    bool cut;
  };
  constexpr int M = STATIC_CUT_MARGIN, R = STATIC_CUT_MARGIN_RISING, F = STATIC_CUT_MARGIN_FALLING;
  constexpr int LAST = STATIC_CUT_DEPTH - 1;  // the deepest table depth cut
  const Case cases[] = {
      {NONE, 2, e - 2 * M - 1, e - 2 * M, true},      // 2 margins above beta: fails high on the evaluation
      {NONE, 2, e - 2 * M, e - 2 * M + 1, false},     // one short of the margin
      {NONE, 2, e + 2 * M, e + 2 * M + 1, false},     // far below alpha: searched all the same
      {NONE, 0, e - M - 1, e - M, true},              // a table depth below 1 counts as 1
      {NONE, LAST, e - LAST * M - 1, e - LAST * M, true},
      {NONE, LAST + 1, e - 10001, e - 10000, false},  // too deep to cut
      {NONE, 2, e - 1000, e - 500, false},            // not a null window
      {e - 1, 2, e - 2 * R - 1, e - 2 * R, true},     // rose since two plies up: the smaller margin
      {e - 1, 2, e - 2 * R, e - 2 * R + 1, false},
      {e, 2, e - 2 * M - 1, e - 2 * M, false},        // level counts as not risen: the larger margin
      {e + 1, 2, e - 2 * F - 1, e - 2 * F, true},
      {e + 1, 2, e - 2 * F, e - 2 * F + 1, false},
      {e + 1, 0, e - F - 1, e - F, true},
  };
  for (const Case& c : cases) {
    Search.CutEval[0] = c.grandparent;
    Search.CutEval[2] = NONE;
    const int v = StaticCut(3, c.tableDepth, c.alpha, c.beta, WHITE);
    EXPECT_EQ(v, c.cut ? e : NO_VALUE) << c.grandparent - e << " " << c.tableDepth << " " << c.alpha - e << " "
                                       << c.beta - e;
  }
  // What a node keeps for the nodes below it: its evaluation at null-window
  // nodes below the keeping depth, cut or not, and nothing elsewhere.
  struct Keep {
    int tableDepth, alpha, beta;
    bool kept;
  };
  const Keep keeps[] = {
      {2, e - 1000, e - 999, true},  // cut
      {2, e + 10, e + 11, true},     // searched
      {STATIC_CUT_KEEP_DEPTH - 1, e - 10001, e - 10000, true},
      {STATIC_CUT_KEEP_DEPTH, e - 10001, e - 10000, false},
      {2, e - 1000, e - 500, false},
  };
  for (const Keep& k : keeps) {
    Search.CutEval[0] = NONE;
    Search.CutEval[2] = NONE;
    StaticCut(3, k.tableDepth, k.alpha, k.beta, WHITE);
    EXPECT_EQ(Search.CutEval[2], k.kept ? e : NONE) << k.tableDepth << " " << k.alpha - e << " " << k.beta - e;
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
