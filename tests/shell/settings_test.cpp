// INFO parser and the mapping of sent rule values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/settings.h"

namespace {

// Feeds argument text to the INFO parser and checks what lands in the global Settings, then checks
// how a sent rule number is turned into the rule played. The pointer to member lets one loop
// store, parse and read back any numeric field. Settings is shared by the tests and not restored
// between them, so each test sets or reads the values it depends on first, and the defaults are
// checked on a new object.
struct NumericCase {
  const char* line;  // argument text after "INFO"
  std::atomic<int32_t> EngineSettings::*member;
  int32_t stored;
};

// Text without a number reads as 0, characters after the number are ignored, and values too large
// stop at the 32-bit limits. Two keys are then limited further: hash_size is at least 1, and
// thread_num stays within 1 to 64, so 99999999999 ends as 64. No blank is needed after the key, as
// timeout_turn2000 shows.
TEST(HandleInfo, NumericKeys) {
  const NumericCase cases[] = {
      {"timeout_turn 500", &EngineSettings::timeout_turn, 500},
      {"TIMEOUT_TURN 700", &EngineSettings::timeout_turn, 700},
      {"timeout_match 123456", &EngineSettings::timeout_match, 123456},
      {"time_left 800", &EngineSettings::time_left, 800},
      {"max_memory 83886080", &EngineSettings::max_memory, 83886080},
      {"game_type 0", &EngineSettings::game_type, 0},
      {"max_depth 12", &EngineSettings::max_depth, 12},
      {"max_node -1", &EngineSettings::max_node, -1},
      {"max_node +25", &EngineSettings::max_node, 25},
      {"caution_factor 3", &EngineSettings::caution_factor, 3},
      {"show_detail 1", &EngineSettings::show_detail, 1},
      {"rule 2", &EngineSettings::rule, 2},
      {"rule 4", &EngineSettings::rule, 4},
      {"hash_size 1000", &EngineSettings::hash_size, 1000},
      {"hash_size 0", &EngineSettings::hash_size, 1},
      {"hash_size -7", &EngineSettings::hash_size, 1},
      {"hash_size", &EngineSettings::hash_size, 1},
      {"max_depth 12abc", &EngineSettings::max_depth, 12},
      {"max_depth abc", &EngineSettings::max_depth, 0},
      {"max_depth", &EngineSettings::max_depth, 0},
      {"max_depth\t  -33", &EngineSettings::max_depth, -33},
      {"max_depth 99999999999", &EngineSettings::max_depth, INT32_MAX},
      {"max_depth -99999999999", &EngineSettings::max_depth, INT32_MIN},
      {"timeout_turn2000", &EngineSettings::timeout_turn, 2000},
      {"thread_num 4", &EngineSettings::thread_num, 4},
      {"thread_num 64", &EngineSettings::thread_num, 64},
      {"thread_num 65", &EngineSettings::thread_num, 64},
      {"thread_num 99999999999", &EngineSettings::thread_num, 64},
      {"thread_num 1", &EngineSettings::thread_num, 1},
      {"thread_num 0", &EngineSettings::thread_num, 1},
      {"thread_num -3", &EngineSettings::thread_num, 1},
      {"thread_num", &EngineSettings::thread_num, 1},
  };
  for (const NumericCase& c : cases) {
    SCOPED_TRACE(c.line);
    (Settings.*c.member).store(424242);
    // The field holds 424242 at this point, a number no row expects, so a line that is wrongly
    // ignored cannot pass.
    HandleInfo(c.line);
    EXPECT_EQ(Get(Settings.*c.member), c.stored);
  }
}

// A key must be present in full and at the very start: "timeout 5" sets neither timeout field, and
// the blanks before "rule 2" keep it from matching.
TEST(HandleInfo, OnlyTheNamedKeyChanges) {
  // The values are read, not assumed, because earlier tests may have changed them.
  const int32_t turn = Get(Settings.timeout_turn), left = Get(Settings.time_left);
  const int32_t depth = Get(Settings.max_depth), rule = Get(Settings.rule);
  const std::string folder = Settings.folder;
  for (const char* line : {"colour 1", "", "timeout 5", "time 5", "max 5", "   rule 2", "folders"}) {
    SCOPED_TRACE(line);
    HandleInfo(line);
    EXPECT_EQ(Get(Settings.timeout_turn), turn);
    EXPECT_EQ(Get(Settings.time_left), left);
    EXPECT_EQ(Get(Settings.max_depth), depth);
    EXPECT_EQ(Get(Settings.rule), rule);
  }
  // max_node and max_depth share their first four letters, so this shows that the whole key
  // decides which field is written.
  HandleInfo("max_node 77");
  EXPECT_EQ(Get(Settings.max_node), 77);
  EXPECT_EQ(Get(Settings.max_depth), depth);
  // "folders" matches "folder" by prefix and stores the rest.
  EXPECT_STREQ(Settings.folder, "s");
}

// Blanks between the key and the path are skipped, but those inside the path stay, as in "/tmp/x
// y". A bare key empties the folder.
TEST(HandleInfo, Folder) {
  HandleInfo("folder C:\\games\\gomoku");
  EXPECT_STREQ(Settings.folder, "C:\\games\\gomoku");
  HandleInfo("FOLDER    /tmp/x y");
  EXPECT_STREQ(Settings.folder, "/tmp/x y");
  // Longer than the field can hold: the first 255 characters are kept and the rest is dropped.
  const std::string longText(300, 'f');
  HandleInfo(("folder " + longText).c_str());
  EXPECT_EQ(std::strlen(Settings.folder), 255u);
  EXPECT_EQ(std::string(Settings.folder), longText.substr(0, 255));
  HandleInfo("folder");
  EXPECT_STREQ(Settings.folder, "");
}

TEST(HandleInfo, Defaults) {
  // A new object is needed, since the tests above may have left other values in Settings.
  const EngineSettings fresh;
  EXPECT_EQ(Get(fresh.timeout_turn), 30000);
  EXPECT_EQ(Get(fresh.timeout_match), 1000000000);
  EXPECT_EQ(Get(fresh.time_left), 1000000000);
  EXPECT_EQ(Get(fresh.max_memory), 0);
  EXPECT_EQ(Get(fresh.game_type), 1);
  EXPECT_EQ(Get(fresh.max_depth), 400);
  EXPECT_EQ(Get(fresh.max_node), 2000000000);
  EXPECT_EQ(Get(fresh.caution_factor), 1);
  EXPECT_EQ(Get(fresh.hash_size), 524288);
  EXPECT_EQ(Get(fresh.show_detail), 0);
  EXPECT_EQ(Get(fresh.rule), 0);
  EXPECT_EQ(Get(fresh.thread_num), 1);
  EXPECT_STREQ(fresh.folder, "");
}

// The rows fit a test of single bits in a fixed order: bit 4 gives rule 2, otherwise bit 1 gives
// rule 1, otherwise bit 2 gives rule 2, otherwise the result is 0. So 5 is 2, 3 is 1 although bit
// 2 is set, 8 and 16 are 0, and -1, with all bits set, is 2.
TEST(EffectiveRule, MapsSentValues) {
  const struct {
    int32_t sent;
    int rule;
  } cases[] = {
      {0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {8, 0}, {9, 1}, {12, 2}, {-1, 2}, {16, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    EXPECT_EQ(EffectiveRule(c.sent), c.rule);
  }
}

}  // namespace
