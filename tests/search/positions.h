// Positions shared by the search tests, drawn row by row (row r is x = r,
// column c is y = c; 'X' Black, 'O' White).
#pragma once
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace search_test {

// Colours swapped, so that the same shape can be tried for the other side.
inline std::vector<std::string> Swapped(std::vector<std::string> rows) {
  for (auto& row : rows)
    for (char& c : row) c = c == 'X' ? 'O' : c == 'O' ? 'X' : c;
  return rows;
}

// Black has a four (7,4)-(7,7) closed by White: its five point is (7,3).
inline const std::vector<std::string> BLACK_FOUR = {
    "...............", "...............", "...............", "...............",
    "...............", "...............", "...O...........", "....XXXXO......",
    "......O........",
};

// Both sides have a four: Black's five point (7,3), White's (10,6).
inline const std::vector<std::string> BOTH_FOURS = {
    "...............", "...............", "...............", "...............",
    "...............", "...............", "...O...........", "....XXXXO......",
    "......O........", "...........X...", "......OOOOX....",
};

// Black to play: one four (5,8) forces (6,9), then (7,8) makes two fours.
// Under Renju (7,8) is a double four and forbidden.
inline const std::vector<std::string> FOUR_THEN_DOUBLE_FOUR = {
    "...............", "....O..........", ".....X.........", "......X.O......",
    ".......XX......", "...............", "........X......", "....OXXX.......",
};

// The same after the four (5,8) and its block (6,9): (7,8) makes fours along
// row 7 and column 8, a double four.
inline const std::vector<std::string> DOUBLE_FOUR_POINT = {
    "...............", "....O..........", ".....X.........", "......X.O......",
    ".......XX......", "........X......", "........XO.....", "....OXXX.......",
};

// Black's open three (7,5)-(7,7); its first open-four point (7,4) also makes
// a four down column 4, so under Renju it is a double four.
inline const std::vector<std::string> OPEN_THREE_FIRST_POINT_DOUBLE_FOUR = {
    "...............", "...............", "...............", "....O..........",
    "....X..........", "....X..........", "....X.....O....", ".....XXX.......",
    "..........O....", "...........O...",
};

// White's four (3,3)-(6,6) has its only five point at (7,7), where Black
// would make two open threes.
inline const std::vector<std::string> WHITE_FOUR_ON_BLACK_DOUBLE_THREE = {
    "...............", "...............", "..X............", "...O...........",
    "....O..........", ".....O.X.......", "......OX.......", ".....XX........",
    "...............",
};

// White's open three (7,5)-(7,7) with room on both sides; Black has no four.
inline const std::vector<std::string> WHITE_OPEN_THREE = {
    "...............", "...............", "...............", "...............",
    "...............", "......X........", "........X......", ".....OOO.......",
    "....X..........", "...............",
};

// White's split three (7,4) (7,6) (7,7): open-four point (7,5) in the gap.
inline const std::vector<std::string> WHITE_SPLIT_THREE = {
    "...............", "...............", "...............", "...............",
    "...............", "......X........", "........X......", "....O.OO.......",
    "....X..........", "...............",
};

// White's open threes and the points where Black may defend each.
struct OpenThreeDefence {
  const char* name;
  std::vector<std::string> rows;
  std::set<std::pair<int, int>> defences;
};
inline const OpenThreeDefence OPEN_THREE_DEFENCES[] = {
    {"straight three", WHITE_OPEN_THREE, {{7, 4}, {7, 8}}},
    {"split three", WHITE_SPLIT_THREE, {{7, 5}, {7, 3}, {7, 8}}},
};

// A quiet opening of five stones, White to move.
inline const std::vector<std::string> QUIET_OPENING = {
    "...............", "...............", "...............", "...............",
    "...............", "......O........", ".......X.......", "......XO.......",
    "........X......", "...............",
};

}  // namespace search_test
