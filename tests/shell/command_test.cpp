// Line reader, command matcher and case-insensitive comparison.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/protocol.h"

namespace {

// Reads every line of input with ReadLineFrom until it reports end of input.
std::vector<std::string> ReadAll(const std::string& input) {
  FILE* f = tmpfile();
  EXPECT_NE(f, nullptr);
  // Binary-safe write by length, so carriage returns and other bytes reach the reader as given;
  // the rewind must come between writing and reading on the same stream.
  fwrite(input.data(), 1, input.size(), f);
  rewind(f);
  std::vector<std::string> lines;
  char buf[LINE_BUFFER_SIZE];
  // Non-zero filler keeps a missing terminator from being hidden by zeroes that happened to be in
  // the buffer.
  std::memset(buf, 'Z', sizeof buf);
  while (ReadLineFrom(f, buf)) {
    EXPECT_LT(std::strlen(buf), static_cast<size_t>(LINE_BUFFER_SIZE));
    // Copied into a string because the next call overwrites buf.
    lines.push_back(buf);
  }
  fclose(f);
  return lines;
}

// The length cut comes before the carriage return is trimmed: 254 d's, a return and "eeee" are cut
// to 255 characters, then lose the return, leaving 254. The excess of a long line is discarded up
// to its newline, not returned as another line.
TEST(ReadLineFrom, SplitsAndTrimsLines) {
  const std::string longLine(300, 'a');
  const std::string exact255(255, 'b');
  const std::string exact256(256, 'c');
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {"plain", "START 15\nBEGIN\n", {"START 15", "BEGIN"}},
      {"crlf", "START 15\r\nBEGIN\r\n", {"START 15", "BEGIN"}},
      {"only one cr removed", "A\r\r\n", {"A\r"}},
      {"bare cr kept inside", "A\rB\n", {"A\rB"}},
      {"empty lines", "\n\r\n\n", {"", "", ""}},
      {"no newline at end is dropped", "ABOUT\nBEGIN", {"ABOUT"}},
      {"nothing", "", {}},
      {"300 chars cut to 255, next line intact", longLine + "\nEND\n", {std::string(255, 'a'), "END"}},
      {"255 chars kept whole", exact255 + "\nX\n", {exact255, "X"}},
      {"256 chars lose the last", exact256 + "\nX\n", {std::string(255, 'c'), "X"}},
      {"cr at position 255 of a long line removed", std::string(254, 'd') + "\r" + "eeee\n",
       {std::string(254, 'd')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(c.input), c.lines);
  }
}

// A word matches as a bare prefix, with no separator needed, so SXBLOCKRESET also matches
// "sxblock" with "RESET" left over. Code trying words in turn must therefore test the longer one
// first. Blanks are skipped after the word, not before it.
TEST(MatchCommand, PrefixCaseAndArguments) {
  struct Case {
    const char* word;
    const char* text;
    const char* args;  // nullptr: no match
  } cases[] = {
      {"start", "start 15", "15"},
      {"start", "START 15", "15"},
      {"start", "StArT\t \v\f\r15 20", "15 20"},
      {"start", "start", ""},
      {"start", "start   ", ""},
      {"start", "sta", nullptr},
      {"start", "", nullptr},
      {"start", " start 15", nullptr},
      {"end", "ENDGAME", "GAME"},
      {"board", "BOARD2", "2"},
      {"begin", "BEGINNING", "NING"},
      {"sxblockreset", "sxblock", nullptr},
      {"sxblock", "SXBLOCKRESET", "RESET"},
      {"turn", "TURN 7,8", "7,8"},
      {"turn", "tuRN7,8", "7,8"},
      {"timeout_turn", "TIMEOUT_TURN 500", "500"},
      {"info", "inf", nullptr},
      {"about", "abouT", ""},
      {"rule", "rulf 1", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " / " + c.text);
    const char* got = MatchCommand(c.word, c.text);
    if (c.args == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      // Stops this test on null, which the string comparison and pointer checks below could not
      // use.
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.args);
      // The result points into the text itself.
      EXPECT_GE(got, c.text);
      // Equality is allowed: "start" without arguments yields a pointer to the text's terminating
      // zero, not null.
      EXPECT_LE(got, c.text + std::strlen(c.text));
    }
  }
}

// Unlike the prefix match, both strings must end together, so a trailing blank or a shorter string
// on either side makes them differ.
TEST(EqualsIgnoreCase, WholeStrings) {
  EXPECT_TRUE(EqualsIgnoreCase("done", "done"));
  EXPECT_TRUE(EqualsIgnoreCase("DONE", "done"));
  EXPECT_TRUE(EqualsIgnoreCase("DoNe", "dOnE"));
  EXPECT_TRUE(EqualsIgnoreCase("", ""));
  EXPECT_FALSE(EqualsIgnoreCase("done ", "done"));
  EXPECT_FALSE(EqualsIgnoreCase("don", "done"));
  EXPECT_FALSE(EqualsIgnoreCase("donex", "done"));
  EXPECT_FALSE(EqualsIgnoreCase("", "done"));
}

}  // namespace
