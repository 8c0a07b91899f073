// Test helpers shared by the unit tests: an empty pattern board of a given
// size and rule, and standard output captured as a list of lines.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/pattern_board.h"
#include "eval/evaluate.h"
#include "search/control.h"

// Static tables and an empty board for size and rule, evaluation stamps
// cleared and the root at depth 0 (so the scratch lists are slot 0).
inline void BuildEmptyBoard(int size, int rule) {
  BoardSize = size;
  Rule = rule;
  halfWindow = rule == RULE_FREESTYLE ? 4 : 5;
  buildStaticTables();
  resetBoard();
  ClearEvalState();
  Search.RootDepth = 0;
}

// Whether two boards hold the same position, byte for byte (the undo log's
// bookkeeping after it aside).
inline bool SamePosition(const PatternBoard& a, const PatternBoard& b) {
  return std::memcmp(&a, &b, BOARD_POSITION_BYTES) == 0;
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Runs fn with standard output captured; returns its lines.
template <typename Fn>
std::vector<std::string> CapturedLines(Fn fn) {
  testing::internal::CaptureStdout();
  fn();
  return SplitLines(testing::internal::GetCapturedStdout());
}
