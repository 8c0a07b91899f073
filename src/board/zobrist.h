// Zobrist keys of the position hash and the generator they are drawn from.
#pragma once
#include <cstdint>

extern uint64_t zobristKeys[20][20][3];  // [x][y][side - 1]; slot 2 is drawn but unused

// Linear congruential generator, state starting at 1 in each thread.
uint32_t zobristRandom();
void drawZobristKeys();
