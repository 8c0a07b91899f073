// The combination table: per side, the correction added to a point's weight
// sum for each multiset of its four line shapes, with the Renju cases for Black.
#include "board/weights.h"

#include "types.h"

int16_t comboTable[2][65536];
int16_t comboScoreTable[2][SCORE_INDEXES];

namespace {

// General value: take back most of the strongest line and add a pair bonus
// when at most two directions carry a shape. a >= b >= c >= d.
int generalValue(int a, int b, int c, int d) {
  int value = MAX_PENALTY[a];
  if (c == 0 && d == 0) {
    double pair = 9.0 * PAIR_WEIGHT[a] * PAIR_WEIGHT[b] / 256.0;
    double divisor = b >= 1 ? 3.0 : (a >= 1 ? 9.0 : 18.0);
    value += static_cast<int>(pair / divisor);
  }
  return value;
}

// Black under Renju: overlines, double fours and double threes reshaped.
int renjuBlackValue(int a, int b, int c, int d) {
  const int codes[4] = {a, b, c, d};
  int opens = 0, fours = 0, threes = 0, weight = 0;
  bool five = false;
  for (int k : codes) {
    if (k == SHAPE_OPEN_FOUR) ++opens;
    if (k == SHAPE_FOUR || k == SHAPE_FOUR_OPEN_RUN) ++fours;
    if (k == SHAPE_SPLIT_THREE || k == SHAPE_OPEN_THREE) ++threes;
    if (k == SHAPE_FIVE) five = true;
    weight += ATTACK_WEIGHT[k];
  }
  if (a == SHAPE_OVERLINE) {
    int otherFives = 0, otherOpens = 0, otherWeight = 0;
    for (int i = 1; i < 4; ++i) {
      if (codes[i] == SHAPE_FIVE) ++otherFives;
      if (codes[i] == SHAPE_OPEN_FOUR) ++otherOpens;
      otherWeight += ATTACK_WEIGHT[codes[i]];
    }
    if (otherFives > 0) return 0;
    if (otherOpens > 0) return -255 * otherOpens;
    return -otherWeight;
  }
  if (opens + fours >= 2 && !five) return 256 * opens + 64 * fours - weight;
  if (threes >= 2) {
    for (int k : codes)
      if (k >= SHAPE_FOUR && k <= SHAPE_OPEN_FOUR) return -weight;
    return MAX_PENALTY[a] - 158;
  }
  return generalValue(a, b, c, d);
}

}  // namespace

void buildComboTable(int rule) {
  for (int s = 0; s < 2; ++s) {
    bool renjuBlack = rule == RULE_RENJU && s == 0;
    for (int a = 0; a < 16; ++a)
      for (int b = 0; b <= a; ++b)
        for (int c = 0; c <= b; ++c)
          for (int d = 0; d <= c; ++d) {
            int16_t v = static_cast<int16_t>(renjuBlack ? renjuBlackValue(a, b, c, d) : generalValue(a, b, c, d));
            const int t[4] = {a, b, c, d};
            // All 24 orderings of the four codes.
            for (int i = 0; i < 4; ++i)
              for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k) {
                  if (j == i || k == i || k == j) continue;
                  int l = 6 - i - j - k;
                  comboTable[s][comboIndex(t[i], t[j], t[k], t[l])] = v;
                }
          }
    for (int a = 0; a < SCORE_CODES; ++a)
      for (int b = 0; b < SCORE_CODES; ++b)
        for (int c = 0; c < SCORE_CODES; ++c)
          for (int d = 0; d < SCORE_CODES; ++d) {
            const int weight = ATTACK_WEIGHT[a] + ATTACK_WEIGHT[b] + ATTACK_WEIGHT[c] + ATTACK_WEIGHT[d];
            comboScoreTable[s][scoreIndex(a, b, c, d)] = static_cast<int16_t>(comboTable[s][comboIndex(a, b, c, d)] + weight);
          }
  }
}
