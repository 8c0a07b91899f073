// The positions bench searches (openings, middle games, tactics; all three
// rules) and their loading into the game record; shared by the benchmarks
// that replay what those searches do.
#pragma once
#include <cstdio>

#include "shell/game_record.h"

struct BenchPosition {
  const char* name;
  int size;
  int rule;           // value of INFO rule
  const char* moves;  // "x,y x,y ...", Black first
};

inline constexpr BenchPosition POSITIONS[] = {
    {"freestyle opening", 15, 0, "7,7 8,8 7,9"},
    {"freestyle early", 15, 0, "7,7 8,7 8,8 6,6 9,9 10,10 6,8 9,7"},
    {"freestyle middle", 15, 0, "7,7 8,8 8,10 9,6 9,8 10,4 6,9 7,10 4,8 5,9 5,6 6,7"},
    {"freestyle late", 15, 0, "7,7 8,8 8,10 9,6 9,8 10,4 6,9 7,10 4,8 5,9 5,6 6,7 10,6 7,5 6,4 8,3 10,5 11,7 9,3 10,9"},
    {"freestyle tactical", 15, 0, "7,7 8,8 8,10 9,6 9,8 10,4 6,9 7,10 4,8 5,9 5,6 6,7 10,6 7,5 6,4 8,3"},
    {"freestyle 20x20", 20, 0, "10,10 9,11 11,11 9,9 10,12 12,10 11,9 9,10"},
    {"standard opening", 15, 1, "7,7 8,6 8,8"},
    {"standard middle", 15, 1, "7,7 8,7 9,9 6,6 10,11 5,8 6,10 7,9 4,9 10,8 5,7 4,5"},
    {"standard late", 15, 1, "7,7 8,7 9,9 6,6 10,11 5,8 6,10 7,9 4,9 10,8 5,7 4,5 6,5 7,4 3,6 9,5 9,6 5,3 4,4"},
    {"renju opening", 15, 4, "10,8 10,7 11,7 10,6 12,5"},
    {"renju middle", 15, 4, "7,7 8,7 8,8 6,6 9,9 10,10 6,8 9,7 7,9 5,7 6,9"},
    {"renju tactical", 15, 4, "7,7 7,8 8,8 6,6 9,9 10,10 8,6 9,7 6,8 5,9 8,9 8,10"},
    {"renju white attack", 15, 4, "7,7 8,8 7,9 9,9 6,10 10,10 8,6 9,10 9,7 9,8"},
    {"renju late", 15, 4, "9,12 7,12 8,13 4,12 8,12 6,11 8,11 8,10 7,10 10,13 10,11 11,10 9,11 11,11 9,10 9,9"},
};

// Reads "x,y x,y ..." into the game record; false on a bad or repeated point.
inline bool LoadMoves(const char* text, int size) {
  GameRecord.count = 0;
  const char* p = text;
  while (*p) {
    int x, y, used = 0;
    if (std::sscanf(p, " %d,%d%n", &x, &y, &used) != 2) break;
    p += used;
    if (x < 0 || y < 0 || x >= size || y >= size) return false;
    for (int i = 0; i < GameRecord.count; i++)
      if (GameRecord.move[i].x == x && GameRecord.move[i].y == y) return false;
    const int side = (GameRecord.count % 2) + 1;
    GameRecord.move[GameRecord.count++] = {x, y, side};
  }
  return true;
}
