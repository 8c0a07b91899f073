// Zobrist keys of the position hash, drawn from a per-thread linear
// congruential generator that starts at 1 and is never reseeded.
#include "board/zobrist.h"

#include "types.h"

uint64_t zobristKeys[20][20][3];

namespace {
thread_local uint32_t generatorState = 1;
}

uint32_t zobristRandom() {
  generatorState = generatorState * 214013u + 2531011u;
  return (generatorState >> 16) & 0x7fff;
}

void drawZobristKeys() {
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y)
      for (int slot = 0; slot < 3; ++slot) {
        uint64_t key = 0;
        for (int i = 0; i < 5; ++i) key = (key << 15) ^ zobristRandom();
        zobristKeys[x][y][slot] = key;
      }
}
