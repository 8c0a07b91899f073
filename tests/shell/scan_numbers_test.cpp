// Reading command numbers: sscanf's "%d" behaviour for the formats the
// commands use, with numbers outside the 32-bit range refused.
#include "shell/scan_numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <vector>

namespace {

// Checks ScanNumbers first against a table of hand-written results and then against sscanf on
// generated strings. A row holds the expected count and the numbers stored; SCAN_OUT_OF_RANGE
// takes the place of the count, even when an earlier number in the text was good. The generated
// strings stay inside the 32-bit range, because the C standard does not define what sscanf does
// with a value that does not fit.
struct Case {
  const char* text;
  const char* format;
  int result;
  std::vector<int32_t> values;
};

TEST(ScanNumbers, TableOfArguments) {
  const Case cases[] = {
      {"7,7", "%d,%d", 2, {7, 7}},
      {"  3, 4", "%d,%d", 2, {3, 4}},
      {"3 ,4", "%d,%d", 1, {3}},
      {"15 ,15", "%d ,%d", 2, {15, 15}},
      {"15,15", "%d ,%d", 2, {15, 15}},
      {"15", "%d %d", 1, {15}},
      {"15 16 17", "%d %d", 2, {15, 16}},
      {"+5,-0", "%d,%d", 2, {5, 0}},
      {"-", "%d", 0, {}},
      {"+-5", "%d", 0, {}},
      {"", "%d", 0, {}},
      {"x,1", "%d,%d", 0, {}},
      {"1,2,3", "%d,%d,%d", 3, {1, 2, 3}},
      {"1,2,", "%d,%d,%d", 2, {1, 2}},
      {"12abc", "%d", 1, {12}},
      {"2147483647,-2147483648", "%d,%d", 2, {INT32_MAX, INT32_MIN}},
      {"0000000000000000000000015", "%d", 1, {15}},
      {"2147483648", "%d", SCAN_OUT_OF_RANGE, {}},
      {"-2147483649", "%d", SCAN_OUT_OF_RANGE, {}},
      {"4294967311", "%d %d", SCAN_OUT_OF_RANGE, {}},
      {"7,99999999999999999999999999", "%d,%d", SCAN_OUT_OF_RANGE, {}},
      // Only the numbers the format asks for are read.
      {"7,7,99999999999999", "%d,%d", 2, {7, 7}},
      {"7 x 99999999999999", "%d %d", 1, {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.format);
    int32_t values[3] = {-77, -77, -77};
    const int n = ScanNumbers(c.text, c.format, values, 3);
    EXPECT_EQ(n, c.result);
    // Only the numbers a row lists are compared, so refused rows say nothing about what the array
    // holds afterwards.
    for (size_t i = 0; i < c.values.size(); i++) EXPECT_EQ(values[i], c.values[i]) << i;
  }
}

TEST(ScanNumbers, AgreesWithSscanfInsideTheRange) {
  const char* formats[] = {"%d,%d", "%d ,%d", "%d %d", "%d,%d,%d"};
  const char pieces[] = {'0', '1', '9', ',', ' ', '-', '+', '\t', 'x'};
  // The fixed seed yields the same strings on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  for (int i = 0; i < 20000; i++) {
    // Nine characters plus the terminator. The largest number possible is 999999999, below
    // 2147483647.
    char text[10];
    const int length = static_cast<int>(seed % 10);  // nine digits at most: always in range
    for (int k = 0; k < length; k++) {
      seed = seed * 1103515245u + 12345u;
      // The upper bits are used because the low bits of such a generator repeat after short
      // cycles.
      text[k] = pieces[(seed >> 16) % sizeof pieces];
    }
    text[length] = '\0';
    seed = seed * 1103515245u + 12345u;
    const char* format = formats[(seed >> 16) % 4];
    int a[3] = {0, 0, 0};
    int b[3] = {0, 0, 0};
    // Formats with two conversions leave the third pointer unused, which sscanf permits.
    int expected = std::sscanf(text, format, &a[0], &a[1], &a[2]);
    if (expected < 0) expected = 0;  // end of input before the first number
    const int n = ScanNumbers(text, format, b, 3);
    ASSERT_EQ(n, expected) << "'" << text << "' " << format;
    for (int k = 0; k < n; k++) EXPECT_EQ(a[k], b[k]) << text;
  }
}

}  // namespace
