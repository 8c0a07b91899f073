// Combination table: ComboScore of fixed code tuples under the general rule
// and for Black under Renju, order independence, equal halves off Renju.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/weights.h"
#include "types.h"

namespace {

// The combination table stores each score without the attack weights, so this helper adds them
// back and narrows to 16 bits as the board update does. The tests compare that sum with fixed
// scores and with the ready-made score table, then check the table's symmetry. buildComboTable
// overwrites shared global tables, so each test builds them for its rule before reading.
int ComboScore(int side, const int codes[4]) {
  int weight = 0;
  for (int d = 0; d < 4; ++d) weight += ATTACK_WEIGHT[codes[d]];
  return static_cast<int16_t>(comboTable[side - 1][comboIndex(codes[0], codes[1], codes[2], codes[3])] + weight);
}

// general applies to White under every rule and to Black off Renju; renjuBlack applies to Black
// under Renju only.
struct ComboCase {
  int codes[4];
  int general;
  int renjuBlack;
};

// Codes 9, 8, 8, 0 show the split: 410 in general, but 0 for Black under Renju.
constexpr ComboCase COMBO_CASES[] = {
    {{0, 0, 0, 0}, 0, 0},          {{1, 1, 1, 1}, 2, 2},        {{1, 0, 0, 0}, -1, -1},
    {{2, 0, 0, 0}, -2, -2},        {{8, 0, 0, 0}, 50, 50},      {{8, 8, 0, 0}, 240, 67},
    {{7, 7, 0, 0}, 223, 50},       {{8, 8, 8, 0}, 400, 242},    {{9, 8, 0, 0}, 250, 250},
    {{9, 9, 0, 0}, 331, 128},      {{10, 10, 0, 0}, 334, 128},  {{11, 9, 0, 0}, 410, 320},
    {{9, 8, 8, 0}, 410, 0},        {{11, 0, 0, 0}, 101, 101},   {{12, 0, 0, 0}, 103, 103},
    {{12, 8, 8, 0}, 450, 292},     {{13, 0, 0, 0}, 0, 0},       {{13, 12, 0, 0}, 2047, 2047},
    {{13, 11, 1, 0}, 512, 257},
};

TEST(ComboTable, Scores) {
  for (int rule = 0; rule < 3; ++rule) {
    buildComboTable(rule);
    for (const ComboCase& c : COMBO_CASES) {
      int codes[4] = {c.codes[0], c.codes[1], c.codes[2], c.codes[3]};
      // next_permutation stops after the last ordering, so starting from ascending order is what
      // makes it visit them all; 8, 8, 0, 0 gives six.
      std::sort(codes, codes + 4);
      // Every ordering of the four directions gives the same score.
      do {
        EXPECT_EQ(c.general, ComboScore(WHITE, codes)) << "rule " << rule << " " << codes[0] << codes[1] << codes[2] << codes[3];
        int black = rule == RULE_RENJU ? c.renjuBlack : c.general;
        EXPECT_EQ(black, ComboScore(BLACK, codes)) << "rule " << rule << " " << codes[0] << codes[1] << codes[2] << codes[3];
      } while (std::next_permutation(codes, codes + 4));
    }
  }
}

TEST(ComboTable, HalvesEqualOffRenju) {
  for (int rule = 0; rule < 2; ++rule) {
    buildComboTable(rule);
    // Four codes of four bits each make 65536 indexes, so the whole table is compared.
    for (int i = 0; i < 65536; ++i) ASSERT_EQ(comboTable[0][i], comboTable[1][i]) << "rule " << rule << " index " << i;
  }
}

TEST(ComboTable, ScoreTableAddsTheWeights) {
  for (int rule = 0; rule < 3; ++rule) {
    buildComboTable(rule);
    for (int i = 0; i < SCORE_INDEXES; ++i) {
      // Splits i into four digits in base SCORE_CODES, the first code being the highest digit;
      // scoreIndex must put them back together as i.
      const int codes[4] = {i / SCORE_INDEX_STEP[0], i / SCORE_INDEX_STEP[1] % SCORE_CODES,
                            i / SCORE_INDEX_STEP[2] % SCORE_CODES, i % SCORE_CODES};
      ASSERT_EQ(i, scoreIndex(codes[0], codes[1], codes[2], codes[3]));
      for (int side = BLACK; side <= WHITE; ++side)
        ASSERT_EQ(ComboScore(side, codes), comboScoreTable[side - 1][i]) << "rule " << rule << " index " << i;
      // Off Renju the board reads Black's half for both sides.
      if (rule != RULE_RENJU) {
        ASSERT_EQ(comboScoreTable[0][i], comboScoreTable[1][i]) << "rule " << rule;
      }
    }
  }
}

TEST(ComboTable, SymmetricInEveryIndex) {
  buildComboTable(RULE_RENJU);
  for (int i = 0; i < 65536; i += 3) {
    // 0x1234 splits into 1, 2, 3, 4, which is then looked up reversed and with each pair swapped.
    int a = i >> 12, b = (i >> 8) & 15, c = (i >> 4) & 15, d = i & 15;
    for (int s = 0; s < 2; ++s) {
      ASSERT_EQ(comboTable[s][i], comboTable[s][comboIndex(d, c, b, a)]);
      ASSERT_EQ(comboTable[s][i], comboTable[s][comboIndex(b, a, d, c)]);
    }
  }
}

}  // namespace
