// Shape weights and the combination table that turns a point's four line
// shapes into its ComboScore (with the Renju cases for Black).
#pragma once
#include <cstdint>

constexpr int16_t ATTACK_WEIGHT[16] = {0, 1, 2, 6, 7, 10, 23, 158, 175, 256, 256, 511, 2047, 0, 0, 0};
constexpr int16_t PAIR_WEIGHT[16] = {3, 5, 4, 16, 16, 16, 16, 36, 36, 36, 40, 128, 256, 0, 0, 0};
constexpr int16_t MAX_PENALTY[16] = {0, -2, -4, -4, -5, -8, -21, -108, -125, -196, -196, -411, -1947, 0, 0, 0};

// [side - 1][d0 * 4096 + d1 * 256 + d2 * 16 + d3]
extern int16_t comboTable[2][65536];
void buildComboTable(int rule);

// The same scores in a compact table for make and unmake: ComboScore
// (comboTable plus the weight sum of the four codes, truncated to 16 bits as
// a point's score is) by scoreIndex, the codes 0..13 read in base 14. Both
// sides' halves are equal except under Renju. Built with comboTable.
constexpr int SCORE_CODES = 14;
constexpr int SCORE_INDEXES = SCORE_CODES * SCORE_CODES * SCORE_CODES * SCORE_CODES;
constexpr int SCORE_INDEX_STEP[4] = {SCORE_CODES * SCORE_CODES * SCORE_CODES, SCORE_CODES * SCORE_CODES, SCORE_CODES, 1};
extern int16_t comboScoreTable[2][SCORE_INDEXES];
inline int scoreIndex(int d0, int d1, int d2, int d3) {
  return d0 * SCORE_INDEX_STEP[0] + d1 * SCORE_INDEX_STEP[1] + d2 * SCORE_INDEX_STEP[2] + d3;
}

inline int comboIndex(int d0, int d1, int d2, int d3) { return (d0 << 12) | (d1 << 8) | (d2 << 4) | d3; }
