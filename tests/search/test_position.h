// Helpers of the search tests: a fresh engine state for a size and rule,
// positions drawn as text diagrams, search calls with the driver's settings
// (handed over as the driver does before a search),
// and captured standard output.
#pragma once
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "board/pattern_board.h"
#include "driver/think.h"
#include "eval/evaluate.h"
#include "search/control.h"
#include "search/search.h"
#include "search/trans_table.h"
#include "shell/game_record.h"
#include "shell/settings.h"
#include "shell/worker.h"
#include "threat/threat_search.h"
#include "threat/threat_table.h"
#include "support/board_setup.h"

namespace search_test {

// The three rules, for tests that run under each.
constexpr int ALL_RULES[] = {RULE_FREESTYLE, RULE_STANDARD, RULE_RENJU};

// Builds the board of size n for a rule with empty tables and settings at
// the values a think would use with no time or node limit.
inline void FreshBoard(int n, int rule) {
  BoardSize = n;
  PrepareEmptyBoard(rule);
  ResizeTables(1 << 16, 1 << 16);
  ClearTables();
  GameRecord.count = 0;
  ClearBlockTable();
  Settings.max_node.store(2000000000);
  Settings.caution_factor.store(1);
  Settings.show_detail.store(0);
  StopFlag.store(0);
  Search.AbortFlag = 0;
  Search.NodeCounter = Search.ThreatNodeCounter = Search.InteriorNodeCount = 0;
  Search.SearchedMoveTotal = 0;
  Search.LowestRemainingDepth = 0;
  TimeBudget = INT_MAX / 2;
  SearchStart = NowMs();
  Search.RootDepth = 0;
  BestMove = NO_POINT;
  Search.OnlyMoveFlag = 0;
  HandSearchLimits();
}

// Places the stones of a diagram: row r is x = r, character c is y = c;
// 'X' Black, 'O' White, anything else empty. Records them in the game record.
inline void Place(const std::vector<std::string>& rows) {
  for (int x = 0; x < static_cast<int>(rows.size()); x++)
    for (int y = 0; y < static_cast<int>(rows[x].size()); y++) {
      const char c = rows[x][y];
      if (c != 'X' && c != 'O') continue;
      const int side = c == 'X' ? BLACK : WHITE;
      makeMove(x, y, side);
      GameRecord.move[GameRecord.count++] = {x, y, side};
    }
}

inline void SetPosition(int n, int rule, const std::vector<std::string>& rows) {
  FreshBoard(n, rule);
  Place(rows);
}
inline void Settle();
// The position with every line settled, for comparisons of the whole board.
inline void SetSettledPosition(int n, int rule, const std::vector<std::string>& rows) {
  SetPosition(n, rule, rows);
  Settle();
}

// A root search of one iteration as the deepening runs it (with the timed
// search's static cuts when `cuts`).
inline int SearchRoot(int depth, int side, bool cuts = false) {
  HandSearchLimits();
  Search.RootDepth = depth;
  Search.AbortFlag = 0;
  Search.OnlyMoveFlag = 0;
  BestMove = NO_POINT;
  return SearchNodeCutsIf(cuts, depth, -ROOT_WINDOW, ROOT_WINDOW, side, 0);
}

// Makes and takes back a stone on every empty point, so that no line keeps
// the code the reset gives to stone-free lines (a later visit turns it to 0).
inline void Settle() {
  for (int x = 0; x < BoardSize; x++)
    for (int y = 0; y < BoardSize; y++)
      if (Board.cells[x][y] == EMPTY) {
        makeMove(x, y, BLACK);
        unmakeMove(x, y, BLACK);
      }
}

// The board state a search must leave as it found it: stones, line words,
// shape codes, weight sums, point sets and hash. (Free space may legitimately
// be refreshed by a make and unmake, and with it the point values.)
inline bool SameBoard(const PatternBoard& a, const PatternBoard& b) {
  auto same = [](const auto& u, const auto& v) { return std::memcmp(&u, &v, sizeof u) == 0; };
  if (!same(a.cells, b.cells) || !same(a.rowLine, b.rowLine) || !same(a.colLine, b.colLine) ||
      !same(a.antiLine, b.antiLine) || !same(a.diagLine, b.diagLine) || a.positionHash != b.positionHash)
    return false;
  if (!same(a.FivePoints, b.FivePoints) || !same(a.OpenFourPoints, b.OpenFourPoints) ||
      !same(a.FourPoints, b.FourPoints) || !same(a.ThreePoints, b.ThreePoints) ||
      !same(a.PointDirections, b.PointDirections) || !same(a.HotPoints, b.HotPoints))
    return false;
  for (int x = 0; x < MAX_SIZE; x++)
    for (int y = 0; y < MAX_SIZE; y++) {
      for (int s = 0; s < 2; s++)
        if (a.pointInfo[x][y].ShapeWeightSum[s] != b.pointInfo[x][y].ShapeWeightSum[s]) return false;
      for (int d = 0; d < 4; d++)
        for (int s = 0; s < 2; s++)
          if (a.lineShape[d][x][y].shape[s] != b.lineShape[d][x][y].shape[s]) return false;
    }
  return true;
}


inline bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace search_test
