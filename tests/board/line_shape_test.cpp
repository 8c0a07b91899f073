// Line-shape classification: sub-window table entries and window cases
// under each rule, and the per-rule line table.
#include <gtest/gtest.h>

#include "board/line_shape.h"
#include "types.h"

namespace {

// Nine cells, lower position first: '.' empty, 'X' black, 'O' white, '#' marker.
uint32_t Window(const char* cells) {
  uint32_t code = 0;
  for (int i = 0; i < 9; ++i) {
    uint32_t c = cells[i] == 'X' ? BLACK : cells[i] == 'O' ? WHITE : cells[i] == '#' ? OFF_BOARD : EMPTY;
    code |= c << (2 * i);
  }
  return code;
}

struct WindowCase {
  const char* cells;
  int rule;
  int black, white, blackFree, whiteFree;
};

constexpr WindowCase WINDOW_CASES[] = {
    {".........", RULE_FREESTYLE, 0, 0, 8, 8},
    {".........", RULE_RENJU, 0, 0, 8, 8},
    // Six in a row once the centre is filled.
    {"XXXX.X...", RULE_FREESTYLE, 12, 0, 8, 0},
    {"XXXX.X...", RULE_STANDARD, 13, 0, 8, 0},
    {"XXXX.X...", RULE_RENJU, 13, 0, 8, 0},
    {"OOOO.O...", RULE_FREESTYLE, 0, 12, 0, 8},
    {"OOOO.O...", RULE_STANDARD, 0, 13, 0, 8},
    {"OOOO.O...", RULE_RENJU, 0, 12, 0, 8},
    // A five, the sixth stone (if any) lies outside the window.
    {"XXXX.....", RULE_STANDARD, 12, 0, 8, 4},
    {"..XX.XX..", RULE_RENJU, 12, 0, 8, 0},
    {"..OO.OO..", RULE_RENJU, 0, 12, 0, 8},
    // Stone four away, two away.
    {"X........", RULE_FREESTYLE, 1, 0, 8, 7},
    {"........X", RULE_FREESTYLE, 1, 0, 8, 7},
    {"..X......", RULE_FREESTYLE, 4, 0, 8, 5},
    // Adjacent stone: open two; two stones: open three; split three.
    {"...X.....", RULE_FREESTYLE, 5, 0, 8, 4},
    {"..XX.....", RULE_FREESTYLE, 8, 0, 8, 4},
    {".XX......", RULE_FREESTYLE, 7, 0, 8, 5},
    // Four with the gap next to a single stone, run of three open: 10.
    {"..X..XX..", RULE_FREESTYLE, 10, 0, 8, 1},
    // Closed by an opponent stone.
    {"..OX.X...", RULE_FREESTYLE, 6, 0, 5, 0},
    {".OXX.X.O.", RULE_STANDARD, 9, 0, 4, 0},
    // First cell of a line: sub-windows through the marker give nothing.
    {"...#.XXX.", RULE_FREESTYLE, 9, 0, 4, 0},
    {"...#.X...", RULE_FREESTYLE, 1, 0, 4, 0},
    // Occupied centre.
    {"....X....", RULE_FREESTYLE, 0, 0, 0, 0},
    {"XXXXOXXXX", RULE_RENJU, 0, 0, 0, 0},
    {"....#....", RULE_STANDARD, 0, 0, 0, 0},
};

TEST(ClassifyWindow, Cases) {
  buildShapeTable();
  for (const WindowCase& c : WINDOW_CASES) {
    LineShape e = classifyWindow(Window(c.cells), c.rule);
    EXPECT_EQ(c.black, e.shape[0]) << c.cells << " rule " << c.rule;
    EXPECT_EQ(c.white, e.shape[1]) << c.cells << " rule " << c.rule;
    EXPECT_EQ(c.blackFree, e.freeSpace[0]) << c.cells << " rule " << c.rule;
    EXPECT_EQ(c.whiteFree, e.freeSpace[1]) << c.cells << " rule " << c.rule;
  }
}

// Colour symmetry: swapping the colours swaps the results under freestyle.
TEST(ClassifyWindow, ColoursSymmetricUnderFreestyle) {
  buildShapeTable();
  for (uint32_t code = 0; code < (1u << 18); code += 7) {
    uint32_t swapped = 0;
    for (int i = 0; i < 9; ++i) {
      uint32_t c = (code >> (2 * i)) & 3;
      if (c == BLACK || c == WHITE) c ^= 3;
      swapped |= c << (2 * i);
    }
    LineShape a = classifyWindow(code, RULE_FREESTYLE), b = classifyWindow(swapped, RULE_FREESTYLE);
    ASSERT_EQ(a.shape[0], b.shape[1]);
    ASSERT_EQ(a.freeSpace[0], b.freeSpace[1]);
  }
}

struct SubWindowCase {
  const char* cells;  // after placing
  int centre;         // sub-window cell of the centre
  int ends;           // 0 open, 1 lower closed, 2 upper closed, 3 both
  int value;
};

constexpr SubWindowCase SUB_WINDOW_CASES[] = {
    {"XX...", 0, 0, 5},   {"XX...", 1, 1, 2},    {"X...X", 4, 3, 1},   {".X..X", 1, 2, 2},   {"..X.X", 4, 2, 2},
    {"XXX..", 2, 1, 6},   {".XXX.", 3, 3, 6},    {".XX.X", 4, 1, 7},   {"XXXX.", 0, 0, 11},  {"XXXX.", 1, 1, 9},
    {"XXX.X", 4, 2, 10},  {"X.XXX", 2, 1, 10},   {"X.XXX", 3, 2, 9},   {"XX.XX", 0, 0, 9},   {".XXXX", 4, 0, 11},
    {"XXXXX", 2, 3, 12},  {"...XX", 3, 2, 2},
};

TEST(ShapeTable, Entries) {
  buildShapeTable();
  for (const SubWindowCase& c : SUB_WINDOW_CASES) {
    int bits = 0;
    for (int k = 0; k < 5; ++k)
      if (c.cells[k] == 'X' && k != c.centre) bits |= 1 << k;
    int flags = bits | ((c.ends & 1) ? 0x20 : 0) | ((c.ends & 2) ? 0x40 : 0);
    int start = 4 - c.centre;
    EXPECT_EQ(c.value, ShapeTable[start + 5 * flags]) << c.cells << " centre " << c.centre << " ends " << c.ends;
  }
  // Entries whose centre bit is set are 0.
  for (int start = 0; start < 5; ++start)
    for (int flags = 0; flags < 128; ++flags)
      if (flags & (1 << (4 - start))) {
        EXPECT_EQ(0, ShapeTable[start + 5 * flags]);
      }
}

TEST(LineTable, FollowsRule) {
  const uint32_t six = Window("XXXX.X...");
  buildLineTable(RULE_FREESTYLE);
  EXPECT_EQ(12, lineTable[six].shape[0]);
  buildLineTable(RULE_RENJU);
  EXPECT_EQ(13, lineTable[six].shape[0]);
  for (uint32_t code = 0; code < (1u << 18); code += 97) {
    LineShape e = classifyWindow(code, RULE_RENJU);
    ASSERT_EQ(e.shape[0], lineTable[code].shape[0]);
    ASSERT_EQ(e.shape[1], lineTable[code].shape[1]);
    ASSERT_EQ(e.freeSpace[0], lineTable[code].freeSpace[0]);
    ASSERT_EQ(e.freeSpace[1], lineTable[code].freeSpace[1]);
  }
}

}  // namespace
