// The board's make and unmake against the plain reference update: both are
// driven through the same long sequences (random walks of full and light
// pairs, every rule and size 5..20, with forbidden-point tests between the
// steps under Renju, walks with copies of the board put back over it, and
// sequences recorded from real searches) and every member of the two boards
// is compared after every step.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/pattern_board.h"
#include "board/reference_update.h"
#include "rules/forbidden.h"
#include "support/board_setup.h"

namespace {

PatternBoard Ref;

#define SORVEX_COMPARE_MEMBER(m)                                         \
  if (std::memcmp(&Board.m, &Ref.m, sizeof Board.m) != 0) return ::testing::AssertionFailure() << #m " differs"

::testing::AssertionResult SameBoards() {
  SORVEX_COMPARE_MEMBER(cells);
  SORVEX_COMPARE_MEMBER(rowLine);
  SORVEX_COMPARE_MEMBER(colLine);
  SORVEX_COMPARE_MEMBER(antiLine);
  SORVEX_COMPARE_MEMBER(diagLine);
  SORVEX_COMPARE_MEMBER(lineShape);
  SORVEX_COMPARE_MEMBER(pointInfo);
  SORVEX_COMPARE_MEMBER(PointValueTotal);
  SORVEX_COMPARE_MEMBER(FreeSpaceTotal);
  SORVEX_COMPARE_MEMBER(FivePoints);
  SORVEX_COMPARE_MEMBER(OpenFourPoints);
  SORVEX_COMPARE_MEMBER(FourPoints);
  SORVEX_COMPARE_MEMBER(ThreePoints);
  SORVEX_COMPARE_MEMBER(PointDirections);
  SORVEX_COMPARE_MEMBER(HotPoints);
  SORVEX_COMPARE_MEMBER(positionHash);
  return ::testing::AssertionSuccess();
}

#undef SORVEX_COMPARE_MEMBER

// Both boards empty, of the given size and rule.
void StartBoth(int size, int rule) {
  BuildEmptyBoard(size, rule);
  Ref = Board;
}

enum Op { MAKE, UNMAKE, MAKE_LIGHT, UNMAKE_LIGHT };

void Apply(Op op, int x, int y, int side) {
  switch (op) {
    case MAKE: makeMove(x, y, side), reference::MakeMove(Ref, x, y, side); break;
    case UNMAKE: unmakeMove(x, y, side), reference::UnmakeMove(Ref, x, y, side); break;
    case MAKE_LIGHT: makeMoveLight(x, y, side), reference::MakeMoveLight(Ref, x, y, side); break;
    case UNMAKE_LIGHT: unmakeMoveLight(x, y, side), reference::UnmakeMoveLight(Ref, x, y, side); break;
  }
}

struct Placed {
  int x, y, side;
  bool light;
};

// One random step: the latest stone taken back, or a stone put mostly next
// to earlier ones so that fours, fives and overlines (and their
// corrections) come up.
void RandomStep(std::mt19937& rng, std::vector<Placed>& stack, int size) {
  const int deepest = size * size * 2 / 3;
  const bool unmake = !stack.empty() && (static_cast<int>(stack.size()) >= deepest || rng() % 5 < 2);
  if (unmake) {
    const Placed m = stack.back();
    stack.pop_back();
    Apply(m.light ? UNMAKE_LIGHT : UNMAKE, m.x, m.y, m.side);
    return;
  }
  int x, y;
  do {
    if (!stack.empty() && rng() % 4 != 0) {
      const Placed& near = stack[rng() % stack.size()];
      x = near.x + static_cast<int>(rng() % 5) - 2;
      y = near.y + static_cast<int>(rng() % 5) - 2;
    } else {
      x = static_cast<int>(rng() % size);
      y = static_cast<int>(rng() % size);
    }
  } while (!onBoard(x, y) || Board.cells[x][y] != EMPTY);
  const int side = rng() % 3 == 0 ? BLACK : (stack.size() % 2 == 0 ? BLACK : WHITE);
  const bool light = rng() % 3 == 0;
  stack.push_back({x, y, side, light});
  Apply(light ? MAKE_LIGHT : MAKE, x, y, side);
}

// A random walk of makes and unmakes.
void RandomWalk(int size, int rule, unsigned seed, int steps) {
  StartBoth(size, rule);
  std::mt19937 rng(seed);
  std::vector<Placed> stack;
  for (int step = 0; step < steps; ++step) {
    RandomStep(rng, stack, size);
    ASSERT_TRUE(SameBoards()) << "size " << size << " rule " << rule << " step " << step;
    if (rule == RULE_RENJU && step % 3 == 0) {
      // The test's own make and unmake must leave no trace on the board.
      for (int k = 0; k < 4; ++k) {
        const int x = static_cast<int>(rng() % size), y = static_cast<int>(rng() % size);
        if (Board.cells[x][y] == EMPTY) IsForbidden(x, y);
      }
      ASSERT_TRUE(SameBoards()) << "after forbidden tests, size " << size << " step " << step;
    }
  }
}

class RandomWalks : public ::testing::TestWithParam<int> {};

TEST_P(RandomWalks, EveryMemberAsTheReferenceAfterEveryStep) {
  const int size = GetParam();
  for (int rule : {RULE_FREESTYLE, RULE_STANDARD, RULE_RENJU}) {
    RandomWalk(size, rule, 7919u * size + rule, 3000);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RandomWalks, ::testing::Range(5, 21));

// A copy of the board put back over it in the middle of a walk, as the
// search threads and the game's board do: the stones made since are gone,
// and taking back the copy's own stones must still match the reference.
TEST(BoardCopies, TakingBackAfterACopyMatchesTheReference) {
  static PatternBoard savedBoard, savedRef;
  for (int rule : {RULE_FREESTYLE, RULE_STANDARD, RULE_RENJU}) {
    StartBoth(15, rule);
    std::mt19937 rng(4243u + rule);
    std::vector<Placed> stack, savedStack;
    for (int step = 0; step < 6000; ++step) {
      if (step % 40 == 0) {
        savedBoard = Board;
        savedRef = Ref;
        savedStack = stack;
      }
      if (step % 40 == 25) {
        Board = savedBoard;
        Ref = savedRef;
        stack = savedStack;
      } else {
        RandomStep(rng, stack, 15);
      }
      ASSERT_TRUE(SameBoards()) << "rule " << rule << " step " << step;
    }
  }
}

// Calls recorded from searches of bench positions (written by replay_bench
// --write): per sequence a head of size, rule, window, set-up count and call
// count, then the calls, each the point x * MAX_SIZE + y in bits 0-8, side - 1
// in bit 9 and the operation in bits 10-11.
TEST(RecordedSearches, EveryMemberAsTheReferenceAfterEveryCall) {
  const std::string path = std::string(SORVEX_OPENINGS_DIR) + "/../board_calls.bin";
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(nullptr, f) << path;
  int sequences = 0;
  uint16_t head[5];
  while (std::fread(head, sizeof head, 1, f) == 1) {
    std::vector<uint16_t> calls(head[4]);
    ASSERT_EQ(calls.size(), std::fread(calls.data(), sizeof(uint16_t), calls.size(), f));
    StartBoth(head[0], head[1]);
    halfWindow = head[2];
    std::mt19937 rng(head[4]);
    for (size_t i = 0; i < calls.size(); ++i) {
      const int point = calls[i] & 511;
      Apply(static_cast<Op>(calls[i] >> 10), point / MAX_SIZE, point % MAX_SIZE, ((calls[i] >> 9) & 1) + 1);
      ASSERT_TRUE(SameBoards()) << "sequence " << sequences << " call " << i;
      if (Rule == RULE_RENJU && i % 7 == 0) {
        const int x = static_cast<int>(rng() % BoardSize), y = static_cast<int>(rng() % BoardSize);
        if (Board.cells[x][y] == EMPTY) IsForbidden(x, y);
        ASSERT_TRUE(SameBoards()) << "after a forbidden test, sequence " << sequences << " call " << i;
      }
    }
    ++sequences;
  }
  std::fclose(f);
  EXPECT_EQ(5, sequences);
}

}  // namespace
