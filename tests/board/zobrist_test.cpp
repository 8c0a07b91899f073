// Position hash: the generator's sequence, the first key, and the hash
// through make, unmake and transposed move orders.
#include <gtest/gtest.h>

#include <thread>

#include "board/pattern_board.h"
#include "board/zobrist.h"

namespace {

// Generator state belongs to the thread, so the tests that need its start run in a new std::thread
// and join it before checking what it wrote. From state 1 the first step gives 2745024, and
// 2745024 >> 16 is 41. Later tests move from raw outputs to the keys drawn from them, then to the
// hash that makes and unmakes build by XOR.
TEST(Zobrist, GeneratorStartsAtOneInEveryThread) {
  uint32_t first[5] = {};
  std::thread([&] {
    for (uint32_t& r : first) r = zobristRandom();
  }).join();
  EXPECT_EQ(41u, first[0]);
  // state = state * 214013 + 2531011 (mod 2^32), output bits 16..30.
  uint32_t state = 1;
  for (uint32_t r : first) {
    state = state * 214013u + 2531011u;
    EXPECT_EQ((state >> 16) & 0x7fff, r);
  }
  uint32_t again = 0;
  std::thread([&] { again = zobristRandom(); }).join();
  EXPECT_EQ(41u, again);
}

TEST(Zobrist, FirstKeyOfAFreshThread) {
  uint64_t key = 0, second = 0;
  uint32_t outputs[5] = {};
  std::thread([&] {
    // Steps a local copy of the state, since calling zobristRandom here would advance the thread's
    // generator before the keys are drawn.
    uint32_t state = 1;
    for (uint32_t& r : outputs) {
      state = state * 214013u + 2531011u;
      r = (state >> 16) & 0x7fff;
    }
    drawZobristKeys();
    key = zobristKeys[0][0][0];
    second = zobristKeys[0][0][1];
  }).join();
  EXPECT_EQ(9u, key >> 60);
  // Four bits of the first output and 15 of each other fill the 64 bits; 41 & 15 = 9 is the top
  // digit.
  uint64_t expected = (uint64_t{outputs[0] & 15} << 60) ^ (uint64_t{outputs[1]} << 45) ^ (uint64_t{outputs[2]} << 30) ^
                      (uint64_t{outputs[3]} << 15) ^ outputs[4];
  EXPECT_EQ(expected, key);
  EXPECT_NE(key, second);
}

TEST(Zobrist, RebuildDrawsNewKeys) {
  BoardSize = 15;
  Rule = RULE_FREESTYLE;
  halfWindow = 4;
  buildStaticTables();
  uint64_t before = zobristKeys[3][4][0];
  // The generator runs on instead of restarting, so hashes from before a rebuild do not match
  // later ones.
  buildStaticTables();
  EXPECT_NE(before, zobristKeys[3][4][0]);
}

TEST(PositionHash, FollowsMakeAndUnmake) {
  for (int rule = 0; rule < 3; ++rule) {
    BoardSize = 15;
    Rule = rule;
    halfWindow = rule == 0 ? 4 : 5;
    buildStaticTables();
    resetBoard();
    EXPECT_EQ(0u, Board.positionHash);
    makeMove(0, 0, BLACK);
    EXPECT_EQ(zobristKeys[0][0][0], Board.positionHash);
    unmakeMove(0, 0, BLACK);
    EXPECT_EQ(0u, Board.positionHash);

    // Transposed orders of the same stones give the same hash.
    makeMove(7, 7, BLACK);
    makeMove(7, 8, WHITE);
    makeMove(8, 8, BLACK);
    makeMove(6, 6, WHITE);
    uint64_t one = Board.positionHash;
    // Stones come off in a different order than they went on; XOR does not depend on order, so the
    // hash still returns to 0.
    unmakeMove(7, 7, BLACK);
    unmakeMove(6, 6, WHITE);
    unmakeMove(8, 8, BLACK);
    unmakeMove(7, 8, WHITE);
    EXPECT_EQ(0u, Board.positionHash);
    makeMove(8, 8, BLACK);
    makeMoveLight(6, 6, WHITE);
    makeMove(7, 7, BLACK);
    makeMove(7, 8, WHITE);
    EXPECT_EQ(one, Board.positionHash);
    EXPECT_EQ(zobristKeys[7][7][0] ^ zobristKeys[7][8][1] ^ zobristKeys[8][8][0] ^ zobristKeys[6][6][1], one);
  }
}

}  // namespace
