// The engine's list sort: on every library it sorts by score and keeps every
// entry; against GNU libstdc++ (whose std::sort is the order the engine's
// searches were tuned with) it gives exactly std::sort's order, ties included.
#include "move_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

bool ByScore(const MoveEntry& a, const MoveEntry& b) { return a.score < b.score; }

// Entry i carries i in x, so any difference in the order of ties shows.
std::vector<MoveEntry> Indexed(const std::vector<int>& scores) {
  std::vector<MoveEntry> list;
  for (size_t i = 0; i < scores.size(); i++) list.push_back({scores[i], static_cast<int16_t>(i), 0});
  return list;
}

// Lists of every length up to a few hundred, scores drawn from small and
// large ranges (many ties or few), plus the shapes that stress a quicksort:
// sorted, reversed, constant, organ pipe, and runs with pruned tails.
std::vector<std::vector<int>> Cases() {
  std::mt19937 rng(20151);
  std::vector<std::vector<int>> cases;
  const int ranges[] = {1, 2, 3, 5, 16, 100, 1000000};
  for (int n = 0; n <= 450; n++) {
    for (int range : ranges) {
      std::uniform_int_distribution<int> score(-range, range);
      std::vector<int> s(n);
      for (int& v : s) v = score(rng);
      if (range == 16 && n % 3 == 0)  // pruned entries mixed in, as the searches leave them
        for (int& v : s)
          if (rng() % 4 == 0) v = PRUNED_SCORE;
      cases.push_back(s);
    }
    std::vector<int> up(n), down(n), pipe(n), flat(n, 7);
    for (int i = 0; i < n; i++) {
      up[i] = i / 3;
      down[i] = (n - i) / 2;
      pipe[i] = std::min(i, n - i);
    }
    cases.push_back(up);
    cases.push_back(down);
    cases.push_back(pipe);
    cases.push_back(flat);
  }
  for (int n : {1000, 4000, 20000}) {
    std::uniform_int_distribution<int> score(-40, 40);
    std::vector<int> s(n);
    for (int& v : s) v = score(rng);
    cases.push_back(s);
  }
  return cases;
}

TEST(MoveSort, SortsByScoreAndKeepsEveryEntry) {
  for (const auto& scores : Cases()) {
    std::vector<MoveEntry> list = Indexed(scores);
    SortByScore(list.data(), static_cast<int>(list.size()));
    ASSERT_TRUE(std::is_sorted(list.begin(), list.end(), ByScore)) << "length " << scores.size();
    std::vector<bool> seen(list.size(), false);
    for (const MoveEntry& m : list) {
      ASSERT_EQ(m.score, scores[m.x]);
      ASSERT_FALSE(seen[m.x]);
      seen[m.x] = true;
    }
  }
}

#ifdef __GLIBCXX__
void ExpectSameOrder(const std::vector<MoveEntry>& mine, const std::vector<MoveEntry>& theirs) {
  ASSERT_EQ(mine.size(), theirs.size());
  for (size_t i = 0; i < mine.size(); i++)
    ASSERT_EQ(mine[i].x, theirs[i].x) << "length " << mine.size() << ", position " << i;
}

TEST(MoveSort, OrdersTiesAsLibstdcxxSort) {
  for (const auto& scores : Cases()) {
    std::vector<MoveEntry> mine = Indexed(scores), theirs = mine;
    SortByScore(mine.data(), static_cast<int>(mine.size()));
    std::sort(theirs.begin(), theirs.end(), ByScore);
    ExpectSameOrder(mine, theirs);
  }
}

// The depth-limit fallback alone: the heap sort against the library's heap.
TEST(MoveSort, HeapFallbackOrdersTiesAsLibstdcxxHeap) {
  for (const auto& scores : Cases()) {
    std::vector<MoveEntry> mine = Indexed(scores), theirs = mine;
    move_sort::HeapSort(mine.data(), mine.data() + mine.size(), ByScore);
    std::make_heap(theirs.begin(), theirs.end(), ByScore);
    std::sort_heap(theirs.begin(), theirs.end(), ByScore);
    ExpectSameOrder(mine, theirs);
  }
}
#endif

}  // namespace
