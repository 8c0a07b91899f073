// Line-shape classification: the five-cell sub-window table, the nine-cell
// window classifier and the per-rule table of every window code.
#include "board/line_shape.h"

#include "types.h"

uint8_t ShapeTable[640];
LineShape lineTable[1 << 18];
uint16_t packedLineTable[1 << 18];

namespace {

// Value of a five-cell sub-window by its cells after the centre is filled
// (lower position first), for: both ends open, lower closed, upper closed,
// both closed. Every pattern of two or more stones is listed.
struct SubWindowRow {
  const char* cells;
  uint8_t value[4];
};

constexpr SubWindowRow SUB_WINDOW_ROWS[] = {
    {"XX...", {5, 2, 5, 1}},    {"X.X..", {4, 2, 4, 1}},    {"X..X.", {3, 2, 3, 1}},
    {"X...X", {1, 1, 1, 1}},    {".XX..", {5, 5, 5, 1}},    {".X.X.", {4, 4, 4, 1}},
    {".X..X", {3, 3, 2, 1}},    {"..XX.", {5, 5, 5, 1}},    {"..X.X", {4, 4, 2, 1}},
    {"...XX", {5, 5, 2, 1}},    {"XXX..", {8, 6, 8, 6}},    {"XX.X.", {7, 6, 7, 6}},
    {"XX..X", {6, 6, 6, 6}},    {"X.XX.", {7, 6, 7, 6}},    {"X.X.X", {6, 6, 6, 6}},
    {"X..XX", {6, 6, 6, 6}},    {".XXX.", {8, 8, 8, 6}},    {".XX.X", {7, 7, 6, 6}},
    {".X.XX", {7, 7, 6, 6}},    {"..XXX", {8, 8, 6, 6}},    {"XXXX.", {11, 9, 11, 9}},
    {"XXX.X", {10, 9, 10, 9}},  {"XX.XX", {9, 9, 9, 9}},    {"X.XXX", {10, 10, 9, 9}},
    {".XXXX", {11, 11, 9, 9}},  {"XXXXX", {12, 12, 12, 12}},
};

constexpr uint32_t LOWER_CLOSED = 0x20;
constexpr uint32_t UPPER_CLOSED = 0x40;

inline int cellOf(uint32_t code, int i) { return (code >> (2 * i)) & 3; }

}  // namespace

void buildShapeTable() {
  for (uint8_t& v : ShapeTable) v = 0;
  for (const SubWindowRow& row : SUB_WINDOW_ROWS) {
    uint32_t stones = 0;
    for (int k = 0; k < 5; ++k)
      if (row.cells[k] == 'X') stones |= 1u << k;
    // The centre may be any of the stones of the pattern: the sub-window
    // starting at window cell start has the centre at its cell 4 - start.
    for (int start = 0; start < 5; ++start) {
      uint32_t centreBit = 1u << (4 - start);
      if (!(stones & centreBit)) continue;
      uint32_t bits = stones & ~centreBit;
      for (int ends = 0; ends < 4; ++ends) {
        uint32_t flags = bits | ((ends & 1) ? LOWER_CLOSED : 0) | ((ends & 2) ? UPPER_CLOSED : 0);
        ShapeTable[start + 5 * flags] = row.value[ends];
      }
    }
  }
}

LineShape classifyWindow(uint32_t code, int rule) {
  LineShape result{{0, 0}, {0, 0}};
  if (cellOf(code, 4) != EMPTY) return result;

  int best[2] = {0, 0};
  bool overline[2] = {false, false};
  for (int start = 0; start < 5; ++start) {
    int owner = 0;
    bool mixed = false;
    uint32_t bits = 0;
    for (int k = 0; k < 5; ++k) {
      int c = cellOf(code, start + k);
      if (c == EMPTY) continue;
      if (c == OFF_BOARD || (owner != 0 && owner != c)) {
        mixed = true;
        break;
      }
      owner = c;
      bits |= 1u << k;
    }
    if (mixed || owner == 0) continue;

    int below = start > 0 ? cellOf(code, start - 1) : OFF_BOARD;
    int above = start < 4 ? cellOf(code, start + 5) : OFF_BOARD;
    uint32_t flags = bits;
    if (start == 0 || (below != EMPTY && below != owner)) flags |= LOWER_CLOSED;
    if (start == 4 || (above != EMPTY && above != owner)) flags |= UPPER_CLOSED;
    int v = ShapeTable[start + 5 * flags];

    int s = owner - 1;
    if (v > best[s]) {
      best[s] = v;
      if (v == SHAPE_FIVE && rule != RULE_FREESTYLE) {
        bool longer = (start != 0 && below == owner) || (start != 4 && above == owner);
        bool marks = owner == BLACK || rule == RULE_STANDARD;
        if (longer && marks) overline[s] = true;
      }
    }
  }

  for (int s = 0; s < 2; ++s) {
    int side = s + 1;
    result.shape[s] = static_cast<int16_t>(overline[s] ? SHAPE_OVERLINE : best[s]);
    int space = 0;
    for (int i = 3; i >= 0; --i) {
      int c = cellOf(code, i);
      if (c != EMPTY && c != side) break;
      ++space;
    }
    for (int i = 5; i <= 8; ++i) {
      int c = cellOf(code, i);
      if (c != EMPTY && c != side) break;
      ++space;
    }
    result.freeSpace[s] = static_cast<int16_t>(space);
  }
  return result;
}

void buildLineTable(int rule) {
  buildShapeTable();
  for (uint32_t code = 0; code < (1u << 18); ++code) {
    const LineShape e = classifyWindow(code, rule);
    lineTable[code] = e;
    packedLineTable[code] = static_cast<uint16_t>(e.shape[0] | (e.shape[1] << 4) | (e.freeSpace[0] << 8) | (e.freeSpace[1] << 12));
  }
}
