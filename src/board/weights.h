// Shape weights and the combination table that turns a point's four line
// shapes into its ComboScore (with the Renju cases for Black).
#pragma once
#include <cstdint>

constexpr int16_t ATTACK_WEIGHT[16] = {0, 1, 2, 6, 7, 10, 23, 158, 175, 256, 256, 511, 2047, 0, 0, 0};
constexpr int16_t PAIR_WEIGHT[16] = {3, 5, 4, 16, 16, 16, 16, 36, 36, 36, 40, 128, 256, 0, 0, 0};
constexpr int16_t MAX_PENALTY[16] = {0, -2, -4, -4, -5, -8, -21, -108, -125, -196, -196, -411, -1947, 0, 0, 0};

// [side - 1][d0 * 4096 + d1 * 256 + d2 * 16 + d3]
extern int16_t comboTable[2][65536];
// ComboScore by the same index: comboTable plus the weight sum of the four
// codes, truncated to 16 bits as a point's score is. Built with comboTable.
extern int16_t comboScoreTable[2][65536];
void buildComboTable(int rule);

inline int comboIndex(int d0, int d1, int d2, int d3) { return (d0 << 12) | (d1 << 8) | (d2 << 4) | d3; }
