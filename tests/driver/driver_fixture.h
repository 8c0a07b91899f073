// Helpers of the driver tests: a fresh engine state, positions from move
// lists, and captured output of a think split into lines.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "board/pattern_board.h"
#include "driver/think.h"
#include "search/control.h"
#include "search/search.h"
#include "shell/game_record.h"
#include "shell/settings.h"
#include "shell/worker.h"
#include "support/board_setup.h"

namespace driver_test {

// Settings at their defaults, a started game of size n with an empty record,
// board not built, no blocks, the driver state of a fresh process.
inline void FreshGame(int n = 15) {
  Settings.timeout_turn.store(30000);
  Settings.time_left.store(1000000000);
  Settings.max_depth.store(400);
  Settings.max_node.store(2000000000);
  Settings.hash_size.store(524288);
  Settings.show_detail.store(0);
  Settings.rule.store(0);
  Settings.caution_factor.store(1);
  Settings.thread_num.store(1);
  Settings.search_mode.store(0);
  StopFlag.store(0);
  BoardWidth = BoardHeight = n;
  BoardSize = n;
  GameRecord.count = 0;
  BuiltRule = -1;
  halfWindow = 4;
  ClearBlockTable();
  BestMove = NO_POINT;
  LastResult = 0;
  Search.RootDepth = 0;
  RootLine[0].score = 0;
  FirstBuildPending = false;
}

// Appends moves to the record, sides alternating from the record's length.
inline void AddMoves(std::initializer_list<Point> moves) {
  for (const Point& p : moves) {
    const int side = (GameRecord.count % 2) + 1;
    GameRecord.move[GameRecord.count++] = {p.x, p.y, side};
  }
}

inline std::vector<std::string> ThinkLines() { return CapturedLines([] { Think(); }); }

inline bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace driver_test
