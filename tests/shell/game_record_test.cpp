// The game record and the position commands, driven in-process: sizes, move
// validation, BOARD and sxblock data blocks, take-back, rebuild, FORBID line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/pattern_board.h"
#include "driver/think.h"
#include "shell/game_record.h"
#include "shell/protocol.h"
#include "shell/settings.h"

namespace {

const std::string GREETING = "MESSAGE Sorvex 2015 Dodovu 0.4.35 :-)\nOK\n";

// A fresh process state: no size accepted yet, empty record, board not built.
void FreshState() {
  BoardWidth = BoardHeight = 0;
  BoardSize = 15;
  GameRecord.count = 0;
  BuiltRule = -1;
  Settings.rule.store(0);
  ClearBlockTable();
}

// A started 15x15 game.
void Game15() {
  FreshState();
  BoardWidth = BoardHeight = 15;
}

// Runs fn with standard output captured; returns what it wrote.
template <typename Fn>
std::string Output(Fn fn) {
  testing::internal::CaptureStdout();
  fn();
  return testing::internal::GetCapturedStdout();
}

// Makes the next lines of standard input come from text (for the data
// blocks of BOARD, sxboard and sxblock). The text must end with a line that
// ends the block: end of input would end the test process.
void FeedInput(const std::string& text) {
  char path[] = "/tmp/sorvex_input_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  ASSERT_NE(freopen(path, "r", stdin), nullptr);
  unlink(path);
}

TEST(Start, SizesFromAFreshProcess) {
  const struct {
    const char* args;
    bool rect;
    std::string output;
    int width;  // BoardWidth afterwards
    int size;   // BoardSize afterwards
  } cases[] = {
      {"15", false, GREETING, 15, 15},
      {"20", false, GREETING, 20, 20},
      {"1", false, GREETING, 1, 1},
      {"12 12", false, GREETING, 12, 12},
      {"15,20", false, GREETING, 15, 15},  // "%d %d" reads the 15 only
      {"21", false, "ERROR size of the board\n", 0, 15},
      {"0", false, "ERROR size of the board\n", 0, 15},
      {"-3", false, "ERROR size of the board\n", 0, 15},
      {"15 16", false, "ERROR size of the board\n", 0, 15},
      {"15 -15", false, "ERROR size of the board\n", 0, 15},
      // No size given: the default game, confirmed by the new-game reply.
      {"", false, GREETING + GREETING, 20, 20},
      {"15,15", true, GREETING, 15, 15},
      {"15 , 15", true, GREETING, 15, 15},
      {"15,20", true, "ERROR size of the board\n", 0, 15},
      {"0,0", true, "ERROR size of the board\n", 0, 15},
      {"-4,-4", true, "ERROR size of the board\n", 0, 15},
      {"15", true, "ERROR bad RECTSTART parameters\n", 0, 15},
      {"", true, "ERROR bad RECTSTART parameters\n", 0, 15},
      {"a,b", true, "ERROR bad RECTSTART parameters\n", 0, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rect ? "RECTSTART " : "START ") + c.args);
    FreshState();
    EXPECT_EQ(Output([&] { c.rect ? HandleRectStart(c.args) : HandleStart(c.args); }), c.output);
    EXPECT_EQ(BoardWidth, c.width);
    EXPECT_EQ(BoardHeight, c.width);
    EXPECT_EQ(BoardSize, c.size);
  }
}

TEST(Start, RefusedSizeKeepsTheGame) {
  Game15();
  ASSERT_TRUE(Output([] { RecordMove(7, 7, false); }).empty());
  BuiltRule = 1;  // pretend built: a refused size must not touch it either
  for (const char* args : {"21", "0", "-3", "15 14"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Output([&] { HandleStart(args); }), "ERROR size of the board\n");
    EXPECT_EQ(BoardWidth, 15);
    EXPECT_EQ(BoardHeight, 15);
    EXPECT_EQ(BoardSize, 15);
    EXPECT_EQ(GameRecord.count, 1);
    EXPECT_EQ(BuiltRule, 1);
  }
  // An accepted size empties the record and drops the built board.
  EXPECT_EQ(Output([] { HandleStart("15"); }), GREETING);
  EXPECT_EQ(GameRecord.count, 0);
  EXPECT_EQ(BuiltRule, -1);
}

TEST(Start, RestartKeepsTheSize) {
  Game15();
  Output([] { RecordMove(3, 4, true); });
  BuiltRule = 0;
  LastResult = 5;
  EXPECT_EQ(Output([] { RestartGame(); }), GREETING);
  EXPECT_EQ(GameRecord.count, 0);
  EXPECT_EQ(BuiltRule, -1);
  EXPECT_EQ(LastResult, 0);
  EXPECT_EQ(BoardWidth, 15);
}

TEST(RecordMove, SidesFollowTheRecordOrder) {
  Game15();
  const struct {
    int x, y;
    bool own;
  } moves[] = {{7, 7, true}, {8, 8, true}, {0, 0, false}, {14, 14, true}};
  for (const auto& m : moves) EXPECT_TRUE(RecordMove(m.x, m.y, m.own));
  ASSERT_EQ(GameRecord.count, 4);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(GameRecord.move[i].x, moves[i].x);
    EXPECT_EQ(GameRecord.move[i].y, moves[i].y);
    EXPECT_EQ(GameRecord.move[i].side, i % 2 == 0 ? BLACK : WHITE);
  }
}

TEST(RecordMove, RefusedMovesAreNotRecorded) {
  // The same checks whether the board is built or not.
  for (bool built : {false, true}) {
    SCOPED_TRACE(built ? "built" : "not built");
    Game15();
    Output([] { RecordMove(7, 7, false); });
    if (built) {
      RebuildPatternBoard();
      ASSERT_EQ(BuiltRule, 0);
      ASSERT_EQ(Board.cells[7][7], BLACK);
    }
    const struct {
      int x, y;
      bool own;
      const char* error;
    } cases[] = {
        {7, 7, false, "ERROR opponents's move [7,7]\n"},
        {7, 7, true, "ERROR my move [7,7]\n"},
        {15, 0, true, "ERROR my move [15,0]\n"},
        {0, -1, false, "ERROR opponents's move [0,-1]\n"},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(Output([&] { EXPECT_FALSE(RecordMove(c.x, c.y, c.own)); }), c.error);
      EXPECT_EQ(GameRecord.count, 1);
    }
    EXPECT_TRUE(Output([] { EXPECT_TRUE(RecordMove(8, 8, true)); }).empty());
    EXPECT_EQ(GameRecord.count, 2);
    if (built) {
      EXPECT_EQ(Board.cells[8][8], WHITE);
    }
  }
}

TEST(BoardLines, DataBlocks) {
  const struct {
    const char* name;
    std::string input;
    std::string output;
    int count;  // record length afterwards
  } cases[] = {
      {"sides by order", "7,7,2\n8,8,1\ndone\n", "", 2},
      {"done in capitals", "7,7,1\nDONE\n", "", 1},
      {"nothing", "done\n", "", 0},
      {"two numbers only", "7,7,1\n3,3\n", "ERROR x,y,who or DONE expected after BOARD\n", 1},
      {"who out of 1..3", "7,7,1\n3,3,4\n", "ERROR x,y,who or DONE expected after BOARD\n", 1},
      {"point off the board", "15,3,1\n", "ERROR x,y,who or DONE expected after BOARD\n", 0},
      {"same stone twice", "7,7,1\n7,7,1\ndone\n", "ERROR my move [7,7]\n", 1},
      {"same stone twice, other side", "7,7,1\n7,7,2\ndone\n", "ERROR opponents's move [7,7]\n", 1},
      {"mark on a stone", "7,7,1\n7,7,3\ndone\n", "ERROR winning move [7,7]\n", 1},
      {"blank line ends", "7,7,1\n\n", "ERROR x,y,who or DONE expected after BOARD\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Game15();
    FeedInput(c.input);
    EXPECT_EQ(Output([] { ReadBoardLines(); }), c.output);
    EXPECT_EQ(GameRecord.count, c.count);
  }
  // Sides by order, not by who.
  Game15();
  FeedInput("7,7,2\n8,8,1\ndone\n");
  Output([] { ReadBoardLines(); });
  ASSERT_EQ(GameRecord.count, 2);
  EXPECT_EQ(GameRecord.move[0].x, 7);
  EXPECT_EQ(GameRecord.move[0].side, BLACK);
  EXPECT_EQ(GameRecord.move[1].x, 8);
  EXPECT_EQ(GameRecord.move[1].side, WHITE);
}

TEST(BoardLines, WinningMarkOnBuiltBoard) {
  Game15();
  RebuildPatternBoard();
  FeedInput("3,3,3\n3,3,3\n4,4,1\ndone\n");
  EXPECT_EQ(Output([] { ReadBoardLines(); }), "ERROR winning move [3,3]\n");
  EXPECT_EQ(Board.cells[3][3], BLOCKED);
  EXPECT_EQ(Board.cells[4][4], BLACK);
  EXPECT_EQ(GameRecord.count, 1);
  // The mark counts as occupied for moves.
  EXPECT_EQ(Output([] { RecordMove(3, 3, false); }), "ERROR opponents's move [3,3]\n");
  // A rebuild clears it.
  RebuildPatternBoard();
  EXPECT_EQ(Board.cells[3][3], EMPTY);
  EXPECT_EQ(Board.cells[4][4], BLACK);
}

TEST(TakeBack, OnlyTheLastMove) {
  for (bool built : {false, true}) {
    SCOPED_TRACE(built ? "built" : "not built");
    Game15();
    EXPECT_FALSE(TakeBackMove(3, 4));  // empty record
    RecordMove(3, 4, true);
    RecordMove(5, 5, false);
    if (built) RebuildPatternBoard();
    LastResult = 9;
    EXPECT_FALSE(TakeBackMove(3, 4));  // not the last move
    EXPECT_FALSE(TakeBackMove(6, 6));  // no stone
    EXPECT_EQ(GameRecord.count, 2);
    EXPECT_EQ(LastResult, 9);
    EXPECT_TRUE(TakeBackMove(5, 5));
    EXPECT_EQ(GameRecord.count, 1);
    EXPECT_EQ(LastResult, 0);
    if (built) {
      EXPECT_EQ(Board.cells[5][5], EMPTY);
    }
    EXPECT_TRUE(TakeBackMove(3, 4));
    EXPECT_EQ(GameRecord.count, 0);
    if (built) {
      EXPECT_EQ(Board.cells[3][4], EMPTY);
    }
    EXPECT_FALSE(TakeBackMove(3, 4));
  }
}

TEST(BlockTable, BlockLinesAndReset) {
  FreshState();
  FeedInput("7,7\n99,99\n-1,3\n20,0\n0,20\nxx\n3,19\n0,0\nDone\n");
  EXPECT_TRUE(Output([] { ReadBlockLines(); }).empty());
  int marked = 0;
  for (int x = 0; x < MAX_SIZE; x++)
    for (int y = 0; y < MAX_SIZE; y++) marked += IsBlocked(x, y);
  EXPECT_EQ(marked, 3);
  EXPECT_TRUE(IsBlocked(7, 7));
  EXPECT_TRUE(IsBlocked(3, 19));
  EXPECT_TRUE(IsBlocked(0, 0));
  // A new game keeps the table; only the reset clears it.
  BoardWidth = BoardHeight = 15;
  Output([] { HandleStart("15"); });
  EXPECT_TRUE(IsBlocked(7, 7));
  ClearBlockTable();
  for (int x = 0; x < MAX_SIZE; x++)
    for (int y = 0; y < MAX_SIZE; y++) EXPECT_FALSE(IsBlocked(x, y));
}

TEST(Rebuild, RuleWindowAndReplay) {
  const struct {
    int32_t sent;
    int rule;
    int window;
  } cases[] = {{0, 0, 4}, {1, 1, 5}, {2, 2, 5}, {4, 2, 5}, {8, 0, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    Game15();
    RecordMove(7, 7, false);
    RecordMove(8, 8, true);
    Settings.rule.store(c.sent);
    RebuildPatternBoard();
    EXPECT_EQ(BuiltRule, c.rule);
    EXPECT_EQ(Rule, c.rule);
    EXPECT_EQ(halfWindow, c.window);
    EXPECT_EQ(Board.cells[7][7], BLACK);
    EXPECT_EQ(Board.cells[8][8], WHITE);
    EXPECT_EQ(Board.cells[0][0], EMPTY);
  }
}

TEST(ShowForbidden, OnlyUnderRenju) {
  for (int32_t sent : {0, 1, 3, 8}) {
    SCOPED_TRACE(sent);
    Game15();
    Settings.rule.store(sent);
    EXPECT_TRUE(Output([] { ShowForbidden(); }).empty());
    EXPECT_EQ(BuiltRule, -1);  // nothing rebuilt
  }
  Game15();
  Settings.rule.store(2);
  EXPECT_EQ(Output([] { ShowForbidden(); }), "FORBID .\n");
  EXPECT_EQ(BuiltRule, 2);
}

// A double three for Black at (7,7): threes along x = 7 and along y = 7.
TEST(ShowForbidden, ListsForbiddenPoints) {
  Game15();
  Settings.rule.store(2);
  const int stones[][2] = {{7, 5}, {0, 0}, {7, 6}, {0, 14}, {5, 7}, {14, 0}, {6, 7}};
  for (const auto& s : stones) RecordMove(s[0], s[1], false);
  EXPECT_EQ(Output([] { ShowForbidden(); }), "FORBID 0707.\n");
  // Answered again from the built board, without a rebuild.
  EXPECT_EQ(Output([] { ShowForbidden(); }), "FORBID 0707.\n");
}

}  // namespace
