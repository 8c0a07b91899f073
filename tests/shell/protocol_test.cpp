// Whole-process protocol transcripts: input lines against the expected
// output lines (analysis lines dropped; ANY_MOVE stands for any move, since
// the moves after the opening depend on the search).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

// Runs command scripts through the engine process and compares the replies, in order, with the
// expected ones. Most tests are tables handed to one runner, and every row is a session of its
// own, so a row must first send whatever START, INFO or sxblock lines it relies on. The greeting
// followed by OK marks a new game, whether START, RECTSTART, RESTART or the first command that
// needs a board began it. Where the order of replies is not fixed, or the search output itself
// matters, a test picks the output apart by hand.
const std::string HI = ENGINE_GREETING;
const std::string MOVE = ANY_MOVE;

// One row of a table. The name serves only to label a failure. Output is often shorter than input,
// because INFO, sxstop, END and a well-formed sxboard block write nothing.
struct Transcript {
  const char* name;
  std::vector<std::string> input;
  std::vector<std::string> output;
};

// A mismatch is recorded with EXPECT, so the remaining rows still run and one failure does not
// hide the next.
void RunTranscripts(const std::vector<Transcript>& cases) {
  for (const Transcript& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(MatchTranscript(RunScript(c.input, 20000, DROP_ANALYSIS), c.output));
  }
}

// START takes 15 and 20 but refuses 21, 0 and negative sizes. Two sizes must be equal: "START 15
// 16" and "RECTSTART 15,20" get the size error, while a RECTSTART with fewer than two readable
// numbers gets the parameter error. A refused size writes no greeting and leaves the running game
// as it was, so PLAY 14,14 still works on the 15x15 board after START 21.
TEST(Protocol, BoardSizes) {
  // The opening move shows which size is in force, since the centre is the size halved and rounded
  // down: 20 gives 10,10 and 15 gives 7,7. RESTART with no game writes the greeting and OK twice,
  // once for the default game it has to start and once for the restart itself.
  RunTranscripts({
      {"start lower case", {"start 15"}, {HI, "OK"}},
      {"START upper case", {"START 15"}, {HI, "OK"}},
      {"START 20", {"START 20"}, {HI, "OK"}},
      {"START 21", {"START 21"}, {"ERROR size of the board"}},
      {"START 0", {"START 0"}, {"ERROR size of the board"}},
      {"START -3", {"START -3"}, {"ERROR size of the board"}},
      {"START 15 16", {"START 15 16"}, {"ERROR size of the board"}},
      {"RECTSTART 15,15", {"RECTSTART 15,15"}, {HI, "OK"}},
      {"RECTSTART blank before comma", {"RECTSTART 15 ,15"}, {HI, "OK"}},
      {"RECTSTART 15,20", {"RECTSTART 15,20"}, {"ERROR size of the board"}},
      {"RECTSTART one number", {"RECTSTART 15"}, {"ERROR bad RECTSTART parameters"}},
      {"RECTSTART no numbers", {"RECTSTART"}, {"ERROR bad RECTSTART parameters"}},
      {"RECTSTART words", {"RECTSTART a,b"}, {"ERROR bad RECTSTART parameters"}},
      {"START 0 leaves no game: BEGIN starts the default 20x20",
       {"START 0", "BEGIN", "END"},
       {"ERROR size of the board", HI, "OK", "10,10"}},
      {"START -3 then START 15", {"START -3", "START 15", "BEGIN", "END"},
       {"ERROR size of the board", HI, "OK", "7,7"}},
      {"refused START keeps the 15x15 game",
       {"START 15", "START 21", "PLAY 14,14", "PLAY 15,15", "BEGIN", "END"},
       {HI, "OK", "ERROR size of the board", "14,14", "ERROR bad coordinates", MOVE}},
      {"refused START keeps the 10x10 game",
       {"START 10", "START 0", "PLAY 9,9", "PLAY 10,0", "PLAY 0,10"},
       {HI, "OK", "ERROR size of the board", "9,9", "ERROR bad coordinates", "ERROR bad coordinates"}},
      {"RESTART empties the record", {"START 15", "PLAY 3,4", "RESTART", "PLAY 3,4"},
       {HI, "OK", "3,4", HI, "OK", "3,4"}},
      {"RESTART before any game starts the default game first", {"RESTART"}, {HI, "OK", HI, "OK"}},
  });
}

// A command that needs a board starts a 20x20 game before doing its own work, so the greeting and
// OK precede its reply even when that reply is an error, as for TAKEBACK 0,0. PLAY 19,19 followed
// by PLAY 20,0 pins the default size from both sides.
TEST(Protocol, ImplicitGame) {
  // In the last row only ABOUT and HELLO answer. The two adjacent string literals of the ABOUT
  // text join into one expected line, so that row expects two lines, not three.
  RunTranscripts({
      {"TURN first", {"TURN 7,7", "END"}, {HI, "OK", MOVE}},
      {"PLAY first", {"PLAY 3,4"}, {HI, "OK", "3,4"}},
      {"BEGIN first plays the 20x20 centre", {"BEGIN", "END"}, {HI, "OK", "10,10"}},
      {"TAKEBACK first", {"TAKEBACK 0,0"}, {HI, "OK", "ERROR bad coordinates"}},
      {"BOARD first", {"BOARD", "done", "END"}, {HI, "OK", "10,10"}},
      {"the default game is 20x20", {"PLAY 19,19", "PLAY 20,0"}, {HI, "OK", "19,19", "ERROR bad coordinates"}},
      {"START 21 first leaves no game", {"START 21", "PLAY 19,19"},
       {"ERROR size of the board", HI, "OK", "19,19"}},
      {"INFO, ABOUT and unknown lines start no game", {"INFO rule 1", "ABOUT", "HELLO", "sxstop", "END"},
       {"name=\"Sorvex\", author=\"Tavrin\", version=\"2015 Dodovu 0.4.35\", country=\"Iceland\", "
        "www=\"none\"",
        "UNKNOWN command"}},
  });
}

// The commands treat a bad point and a taken point differently. An unreadable or off-board point
// gives one error and nothing more, so TURN does not think. A taken point gives an error, but the
// command carries on: TURN still answers with a move and PLAY still echoes. Names match by prefix
// and in either case, hence BEGINNING and "play".
TEST(Protocol, MoveCommands) {
  // Coordinates count from zero, so on a 15x15 board 14 is the last valid value, while 15 and -1
  // are refused.
  RunTranscripts({
      {"BEGIN on 15x15 plays the centre", {"START 15", "BEGIN", "END"}, {HI, "OK", "7,7"}},
      {"BEGINNING is BEGIN", {"START 15", "BEGINNING", "END"}, {HI, "OK", "7,7"}},
      {"TURN answers with a move", {"START 15", "TURN 7,7", "END"}, {HI, "OK", MOVE}},
      {"TURN with a bad point does not think", {"START 15", "TURN 15,3", "TURN 3", "TURN x,y", "END"},
       {HI, "OK", "ERROR bad coordinates", "ERROR bad coordinates", "ERROR bad coordinates"}},
      {"TURN onto a stone: error, then thinks",
       {"START 15", "PLAY 3,4", "TURN 3,4", "END"},
       {HI, "OK", "3,4", "ERROR opponents's move [3,4]", MOVE}},
      {"PLAY echoes", {"START 15", "PLAY 3,4", "play 0,14"}, {HI, "OK", "3,4", "0,14"}},
      {"PLAY echoes after its error", {"START 15", "PLAY 3,4", "PLAY 3,4"},
       {HI, "OK", "3,4", "ERROR my move [3,4]", "3,4"}},
      {"PLAY with a bad point", {"START 15", "PLAY 15,0", "PLAY -1,0", "PLAY 3"},
       {HI, "OK", "ERROR bad coordinates", "ERROR bad coordinates", "ERROR bad coordinates"}},
      {"blanks before the numbers", {"START 15", "PLAY  3, 4"}, {HI, "OK", "3,4"}},
  });
}

// Only the latest move can be taken back. After 3,4 and 5,5, taking back 3,4 fails until 5,5 has
// gone. An empty point, an older stone, an off-board point and a missing number all get the same
// error. Playing 3,4 again in the first row shows that the point was really freed, since a taken
// point would put an error before the echo.
TEST(Protocol, TakeBack) {
  RunTranscripts({
      {"last move", {"START 15", "PLAY 3,4", "TAKEBACK 3,4", "PLAY 3,4"}, {HI, "OK", "3,4", "OK", "3,4"}},
      {"twice", {"START 15", "PLAY 3,4", "TAKEBACK 3,4", "TAKEBACK 3,4"},
       {HI, "OK", "3,4", "OK", "ERROR bad coordinates"}},
      {"empty point", {"START 15", "TAKEBACK 5,5"}, {HI, "OK", "ERROR bad coordinates"}},
      {"not the last move", {"START 15", "PLAY 3,4", "PLAY 5,5", "TAKEBACK 3,4", "TAKEBACK 5,5", "TAKEBACK 3,4"},
       {HI, "OK", "3,4", "5,5", "ERROR bad coordinates", "OK", "OK"}},
      {"bad argument", {"START 15", "PLAY 3,4", "TAKEBACK 99,99", "TAKEBACK", "TAKEBACK 3"},
       {HI, "OK", "3,4", "ERROR bad coordinates", "ERROR bad coordinates", "ERROR bad coordinates"}},
  });
}

// After BOARD or sxboard, lines of the form x,y,who are data until done or a line that does not
// fit, and that line is used up as well. BOARD thinks after either ending, but not when the input
// stops inside the block; sxboard only loads stones. A taken point costs an error line and the
// block goes on, whereas a point off the board ends it.
TEST(Protocol, BoardBlocks) {
  // The error text tells what a line tried to place: who 1 is reported as "my move" and 3 as
  // "winning move". After sxboard, PLAY 7,7 draws the error that proves the stone was stored,
  // while 8,8 is echoed without one. In the rows with a broken BOARD block only END follows the
  // bad line, so no other reply can mix with the move.
  RunTranscripts({
      {"sides by order, then thinks", {"START 15", "BOARD", "7,7,2", "8,8,1", "done", "END"}, {HI, "OK", MOVE}},
      {"done in capitals", {"START 15", "BOARD", "7,7,1", "DONE", "END"}, {HI, "OK", MOVE}},
      {"empty block on an empty board plays the centre", {"START 15", "BOARD", "done", "END"}, {HI, "OK", "7,7"}},
      {"block not ended by done still thinks", {"START 15", "BOARD", "7,7,1", "3,3", "END"},
       {HI, "OK", "ERROR x,y,who or DONE expected after BOARD", MOVE}},
      {"same stone twice", {"START 15", "BOARD", "7,7,1", "7,7,1", "done", "END"},
       {HI, "OK", "ERROR my move [7,7]", MOVE}},
      {"same stone twice on a built board", {"START 15", "TURN 7,7", "BOARD", "14,14,1", "14,14,1", "done", "END"},
       {HI, "OK", MOVE, "ERROR my move [14,14]", MOVE}},
      {"winning mark on a stone", {"START 15", "BOARD", "7,7,1", "7,7,3", "done", "END"},
       {HI, "OK", "ERROR winning move [7,7]", MOVE}},
      {"point off the board ends the block", {"START 15", "BOARD", "15,15,1", "END"},
       {HI, "OK", "ERROR x,y,who or DONE expected after BOARD", MOVE}},
      {"end of input inside the block", {"START 15", "BOARD", "7,7,1", "8,8,2"}, {HI, "OK"}},
      {"end of input at once after BOARD", {"START 15", "BOARD"}, {HI, "OK"}},
      {"sxboard does not think", {"START 15", "sxboard", "7,7,1", "done", "PLAY 7,7", "PLAY 8,8"},
       {HI, "OK", "ERROR my move [7,7]", "7,7", "8,8"}},
      {"sxboard without done", {"START 15", "sxboard", "7,7,1", "xx", "END"},
       {HI, "OK", "ERROR x,y,who or DONE expected after BOARD"}},
  });
}

TEST(Protocol, BoardSidesFollowTheOrder) {
  // 7,7 and 8,8 are taken whatever who says: the think plays elsewhere.
  const auto out = RunScript({"START 15", "BOARD", "7,7,2", "8,8,1", "done", "END"}, 20000, DROP_ANALYSIS);
  // This has to be an ASSERT, because out[2] is read next and a shorter output would be indexed
  // past its end.
  ASSERT_TRUE(MatchTranscript(out, {HI, "OK", MOVE}));
  EXPECT_NE(out[2], "7,7");
  EXPECT_NE(out[2], "8,8");
}

// A BOARD block broken by its data line: the line is lost, and the next line
// reaches the dispatcher (here as an unknown command) while the think the
// broken block starts may already be answering, so only the set of lines
// after the error is fixed.
void ExpectBrokenBlockThenCommand(const std::vector<std::string>& input) {
  // The script must hold one broken BOARD block followed by exactly one unknown line. Anything
  // more would change the five lines counted below.
  auto out = RunScript(input, 20000, DROP_ANALYSIS);
  // Five lines are the greeting, OK, the block error, and then the move and the unknown-command
  // reply in either order. Stopping here on another count keeps the fixed indexes and begin() + 3
  // valid.
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0], HI);
  EXPECT_EQ(out[1], "OK");
  EXPECT_EQ(out[2], "ERROR x,y,who or DONE expected after BOARD");
  std::vector<std::string> tail(out.begin() + 3, out.end());
  // Sorting removes the race between the two replies. Digits come before capitals in ASCII, so
  // "8,8" lands ahead of "UNKNOWN command" whichever was written first.
  std::sort(tail.begin(), tail.end());
  if (!IsMoveLine(tail[0])) std::swap(tail[0], tail[1]);
  EXPECT_TRUE(IsMoveLine(tail[0])) << tail[0];
  EXPECT_EQ(tail[1], "UNKNOWN command");
}

TEST(Protocol, LinesAfterABrokenBlockAreCommands) {
  // "3,3" has two numbers where three are needed, so it breaks the block and is dropped; "done" is
  // then the line the dispatcher does not know.
  ExpectBrokenBlockThenCommand({"START 15", "BOARD", "7,7,1", "3,3", "done", "END"});
}

TEST(Protocol, LineHandling) {
  // "START 15" has 8 characters, and 8 + 247 = 255. The "16" that the row appends therefore starts
  // just past the cut. Were it read, the line would mean START 15 16 and get the size error.
  const std::string pad(247, ' ');  // "START 15" + pad fills 255 characters
  // What is cut from a long line is discarded, not read as a further line: 300 characters of noise
  // give a single UNKNOWN command. A command must begin in the first column, so a leading blank
  // makes it unknown. Nothing sent after END or ENDGAME is answered.
  RunTranscripts({
      {"unknown line", {"HELLO"}, {"UNKNOWN command"}},
      {"empty line", {""}, {"UNKNOWN command"}},
      {"leading blank", {" START 15"}, {"UNKNOWN command"}},
      {"blank line between commands", {"START 15", "", "PLAY 1,1"}, {HI, "OK", "UNKNOWN command", "1,1"}},
      {"ENDGAME is END", {"START 15", "ENDGAME", "PLAY 1,1"}, {HI, "OK"}},
      {"END ends the process", {"START 15", "END", "ABOUT"}, {HI, "OK"}},
      {"sxstop and END without a think", {"START 15", "sxstop", "sxstop", "PLAY 1,1", "END"}, {HI, "OK", "1,1"}},
      {"300 characters cut to 255", {"START 15" + pad + "16" + std::string(43, 'x'), "PLAY 1,1"},
       {HI, "OK", "1,1"}},
      {"300 characters of noise", {std::string(300, 'q'), "PLAY 1,1"}, {"UNKNOWN command", HI, "OK", "1,1"}},
      {"INFO writes nothing",
       {"INFO timeout_turn 500", "INFO time_left 800", "INFO hash_size 0", "INFO colour 1", "INFO", "INFO rule 2",
        "INFO folder " + std::string(300, 'f'), "ABOUT"},
       {"name=\"Sorvex\", author=\"Tavrin\", version=\"2015 Dodovu 0.4.35\", country=\"Iceland\", "
        "www=\"none\""}},
  });
}

// These scripts are raw text because the line endings are what is tested. A CR before the newline
// does not count as part of the line, so "\r\n" is an empty line and gets the unknown-command
// reply. A line takes effect only once its newline has arrived, which is why the unfinished PLAY
// 3,4 is not echoed.
TEST(Protocol, CarriageReturns) {
  const struct {
    const char* name;
    std::string input;
    std::vector<std::string> output;
  } cases[] = {
      {"CR LF lines", "START 15\r\nPLAY 3,4\r\nBEGIN\r\nEND\r\n", {HI, "OK", "3,4", MOVE}},
      {"CR LF done", "START 15\r\nBOARD\r\n7,7,1\r\ndone\r\nEND\r\n", {HI, "OK", MOVE}},
      {"CR LF empty line", "\r\n", {"UNKNOWN command"}},
      {"last line without newline is not read", "START 15\nPLAY 3,4", {HI, "OK"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(MatchTranscript(RunRawScript(c.input, 20000, DROP_ANALYSIS).lines, c.output));
  }
}

// The end of input must end the process normally wherever it falls: before the first command,
// inside a BOARD or sxblock block, or after a TURN whose think may still be running.
TEST(Protocol, ExitStatusIsZero) {
  for (const char* input : {"", "START 15\n", "START 15\nBOARD\n7,7,1\n", "START 15\nTURN 7,7\n", "END\n",
                            "START 15\nsxblock\n7,7\n"}) {
    SCOPED_TRACE(input);
    EXPECT_EQ(RunRawScript(input).exitStatus, 0);
  }
}

// A blocked point is one the engine does not play: with 7,7 blocked, the opening moves to 6,7. The
// table is kept apart from the game, so it outlives START and only the reset empties it. Unusable
// lines inside the block, even empty ones, are skipped, unlike in BOARD, where such a line ends
// the block.
TEST(Protocol, BlockTable) {
  // sxblockresetx has to be recognised by the longer name. Taken as sxblock, it would swallow
  // BEGIN and END as block lines and no move would come.
  RunTranscripts({
      {"blocked centre", {"START 15", "sxblock", "7,7", "done", "BEGIN", "END"}, {HI, "OK", "6,7"}},
      {"bad block lines ignored",
       {"START 15", "sxblock", "99,99", "-1,5", "garbage", "", "7,7", "20,0", "DONE", "BEGIN", "END"},
       {HI, "OK", "6,7"}},
      {"block survives a new game", {"sxblock", "7,7", "done", "START 15", "BEGIN", "END"}, {HI, "OK", "6,7"}},
      {"sxblockreset", {"START 15", "sxblock", "7,7", "done", "sxblockreset", "BEGIN", "END"}, {HI, "OK", "7,7"}},
      {"sxblock prefix is not sxblockreset", {"START 15", "sxblock", "7,7", "done", "sxblockresetx", "BEGIN", "END"},
       {HI, "OK", "7,7"}},
  });
}

// Only Renju produces a FORBID line; under the other rules the echo of PLAY 1,1 follows OK
// directly. Points are written as two digits for x and two for y, closed by a dot, so 7,7 becomes
// "0707." and an empty list is a lone dot.
TEST(Protocol, ShowForbidden) {
  // In the double-three row, 7,5 and 7,6 run along one line and 5,7 and 6,7 along another, both
  // meeting at 7,7, where a stone would make two threes at once. The other side's stones sit in
  // the corners so as not to close either line.
  RunTranscripts({
      {"freestyle: nothing", {"START 15", "sxshowforbid", "PLAY 1,1"}, {HI, "OK", "1,1"}},
      {"standard: nothing", {"INFO rule 1", "START 15", "sxshowforbid", "PLAY 1,1"}, {HI, "OK", "1,1"}},
      {"Renju, empty board", {"INFO rule 2", "START 15", "sxshowforbid"}, {HI, "OK", "FORBID ."}},
      {"Renju by bit 4", {"INFO rule 4", "START 15", "sxshowforbid"}, {HI, "OK", "FORBID ."}},
      {"Renju, double three at 7,7",
       {"INFO rule 2", "START 15", "sxboard", "7,5,2", "0,0,1", "7,6,2", "0,14,1", "5,7,2", "14,0,1", "6,7,2",
        "done", "sxshowforbid"},
       {HI, "OK", "FORBID 0707."}},
      // Asked while a think may run: written after the think's move.
      {"Renju, during a think", {"INFO rule 2", "START 15", "INFO max_node -1", "TURN 7,7", "sxshowforbid", "END"},
       {HI, "OK", MOVE, "FORBID ."}},
  });
}

// Many of these values would look valid if cut to 32 bits: 4294967311 - 4294967296 = 15, and
// 4294967303 becomes 7. Each command must answer as it does for any bad argument and keep its
// game. The value counts, not the number of digits, so a 15 with leading zeros passes. The sxboard
// row can fix the order of its replies because sxboard starts no think.
TEST(Protocol, NumbersBeyondThirtyTwoBitsAreRefused) {
  RunTranscripts({
      {"START 2^32 + 15", {"START 4294967311", "PLAY 1,1"}, {"ERROR size of the board", HI, "OK", "1,1"}},
      {"START 15, then a second size past the range", {"START 15", "START 15 4294967311", "PLAY 14,14"},
       {HI, "OK", "ERROR size of the board", "14,14"}},
      {"START 2^31 + 15 keeps the 10x10 game", {"START 10", "START 2147483663", "PLAY 9,9", "PLAY 14,14"},
       {HI, "OK", "ERROR size of the board", "9,9", "ERROR bad coordinates"}},
      {"START below -2^31", {"START -4294967281"}, {"ERROR size of the board"}},
      {"RECTSTART past the range", {"RECTSTART 15,4294967311", "RECTSTART 4294967311,15"},
       {"ERROR size of the board", "ERROR size of the board"}},
      {"leading zeros are still in range", {"START 0000000000000015", "PLAY 14,14"}, {HI, "OK", "14,14"}},
      {"TURN 2^32 + 7", {"START 15", "TURN 4294967303,7", "PLAY 7,7"}, {HI, "OK", "ERROR bad coordinates", "7,7"}},
      {"PLAY -2^32 + 1", {"START 15", "PLAY -4294967295,1", "PLAY 1,-4294967295", "PLAY 1,1"},
       {HI, "OK", "ERROR bad coordinates", "ERROR bad coordinates", "1,1"}},
      {"PLAY 2^31", {"START 15", "PLAY 2147483648,0", "PLAY 0,-2147483649"},
       {HI, "OK", "ERROR bad coordinates", "ERROR bad coordinates"}},
      {"TAKEBACK past the range", {"START 15", "PLAY 1,1", "TAKEBACK 4294967297,1", "TAKEBACK 1,1"},
       {HI, "OK", "1,1", "ERROR bad coordinates", "OK"}},
      {"sxboard data line past the range", {"START 15", "sxboard", "7,4294967303,2", "done", "PLAY 7,7"},
       {HI, "OK", "ERROR x,y,who or DONE expected after BOARD", "UNKNOWN command", "7,7"}},
      {"sxblock line past the range is ignored",
       {"START 15", "sxblock", "4294967303,7", "7,4294967303", "done", "BEGIN", "END"}, {HI, "OK", "7,7"}},
  });
  // A BOARD data line past the range is lost like a line that does not scan.
  ExpectBrokenBlockThenCommand({"START 15", "BOARD", "4294967303,7,1", "7,7,4294967297", "END"});
}

// What the think of BEGIN writes after the last new game of the script.
std::vector<std::string> OpeningAfter(std::vector<std::string> input) {
  // The script is taken by value, so adding these two commands leaves the caller's copy unchanged.
  input.insert(input.end(), {"BEGIN", "END"});
  const std::vector<std::string> out = RunScript(input);
  // Searching backwards finds the last greeting, and base() of that reverse iterator points just
  // after it. Output of greeting, OK, "10,10", greeting, OK, "2,2" therefore yields OK, "2,2".
  // Without a greeting the whole output is returned.
  const auto last = std::find(out.rbegin(), out.rend(), HI);
  return std::vector<std::string>(last.base(), out.end());
}

// A game that follows a searched one must open exactly as it does in a process that never
// searched. Anything carried over from the earlier search could change what the think writes, even
// if the move stays the same.
TEST(Protocol, NewGameForgetsThePreviousLineAndValue) {
  struct Case {
    const char* newGame;
    std::vector<std::string> earlierGame;  // searched, with a line
    std::vector<std::string> freshStart;   // what a fresh process needs first
  };
  // START and RECTSTART bring their own size, so the fresh script needs nothing before them.
  // RESTART reuses the current size, so without START 5 the fresh process would restart a 20x20
  // game.
  const Case cases[] = {
      {"START 5", {"START 20", "BEGIN", "TURN 10,11"}, {}},
      {"RECTSTART 5,5", {"START 20", "BEGIN", "TURN 10,11"}, {}},
      {"RESTART", {"START 5", "BEGIN", "TURN 1,1"}, {"START 5"}},
  };
  for (const char* detail : {"INFO show_detail 0", "INFO show_detail 1"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(detail) + ", " + c.newGame);
      std::vector<std::string> earlier = {detail, "INFO timeout_turn 100"};
      // Copied before any game is added, so both scripts share the same detail level and turn time
      // and differ only in their history.
      std::vector<std::string> fresh = earlier;
      earlier.insert(earlier.end(), c.earlierGame.begin(), c.earlierGame.end());
      earlier.push_back(c.newGame);
      fresh.insert(fresh.end(), c.freshStart.begin(), c.freshStart.end());
      fresh.push_back(c.newGame);
      const auto expected = OpeningAfter(fresh);
      EXPECT_EQ(OpeningAfter(earlier), expected);
      // Calling back() on an empty vector is undefined, so the test stops here if nothing was
      // written.
      ASSERT_FALSE(expected.empty());
      // The two outputs could agree and both be wrong, so the move itself is checked too: the
      // centre of a 5x5 board is 5 / 2 = 2 on each axis.
      EXPECT_EQ(expected.back(), "2,2");
    }
  }
}

}  // namespace
