// The engine's own sort of its move and threat lists: an introspective sort
// (quicksort on median-of-three pivots with an unguarded partition, heap sort
// past the depth limit, runs of 16 or fewer left to a final insertion pass).
// It is not stable; the order it gives to equal scores is part of the search,
// and being the engine's own it is the same with every compiler and library.
#pragma once

#include <utility>

#include "types.h"

namespace move_sort {

constexpr int RUN_THRESHOLD = 16;

template <typename T, typename Less>
void SiftDown(T* first, int hole, int len, T value, Less less) {
  const int top = hole;
  int child = hole;
  while (child < (len - 1) / 2) {
    child = 2 * (child + 1);
    if (less(first[child], first[child - 1])) child--;
    first[hole] = std::move(first[child]);
    hole = child;
  }
  if ((len & 1) == 0 && child == (len - 2) / 2) {
    child = 2 * (child + 1);
    first[hole] = std::move(first[child - 1]);
    hole = child - 1;
  }
  // Back up from the hole to where value belongs.
  int parent = (hole - 1) / 2;
  while (hole > top && less(first[parent], value)) {
    first[hole] = std::move(first[parent]);
    hole = parent;
    parent = (hole - 1) / 2;
  }
  first[hole] = std::move(value);
}

template <typename T, typename Less>
void HeapSort(T* first, T* last, Less less) {
  const int len = static_cast<int>(last - first);
  if (len < 2) return;
  for (int parent = (len - 2) / 2;; parent--) {
    SiftDown(first, parent, len, std::move(first[parent]), less);
    if (parent == 0) break;
  }
  while (last - first > 1) {
    --last;
    T value = std::move(*last);
    *last = std::move(*first);
    SiftDown(first, 0, static_cast<int>(last - first), std::move(value), less);
  }
}

// Puts the median of a, b and c into *result.
template <typename T, typename Less>
void MedianToFirst(T* result, T* a, T* b, T* c, Less less) {
  T* m;
  if (less(*a, *b)) {
    m = less(*b, *c) ? b : less(*a, *c) ? c : a;
  } else {
    m = less(*a, *c) ? a : less(*b, *c) ? c : b;
  }
  std::swap(*result, *m);
}

// Partitions [first, last) around *pivot, which lies outside the range; the
// pivot's value stops both scans, so neither checks the bounds.
template <typename T, typename Less>
T* Partition(T* first, T* last, const T* pivot, Less less) {
  for (;;) {
    while (less(*first, *pivot)) ++first;
    --last;
    while (less(*pivot, *last)) --last;
    if (!(first < last)) return first;
    std::swap(*first, *last);
    ++first;
  }
}

template <typename T, typename Less>
void QuickLoop(T* first, T* last, int depthLimit, Less less) {
  while (last - first > RUN_THRESHOLD) {
    if (depthLimit == 0) {
      HeapSort(first, last, less);
      return;
    }
    --depthLimit;
    MedianToFirst(first, first + 1, first + (last - first) / 2, last - 1, less);
    T* cut = Partition(first + 1, last, first, less);
    QuickLoop(cut, last, depthLimit, less);
    last = cut;
  }
}

// Moves *last back to its place; something before it is not greater.
template <typename T, typename Less>
void InsertUnguarded(T* last, Less less) {
  T value = std::move(*last);
  T* next = last - 1;
  while (less(value, *next)) {
    *last = std::move(*next);
    last = next;
    --next;
  }
  *last = std::move(value);
}

template <typename T, typename Less>
void InsertionSort(T* first, T* last, Less less) {
  if (first == last) return;
  for (T* i = first + 1; i != last; ++i) {
    if (less(*i, *first)) {
      T value = std::move(*i);
      for (T* j = i; j != first; --j) *j = std::move(*(j - 1));
      *first = std::move(value);
    } else {
      InsertUnguarded(i, less);
    }
  }
}

inline int FloorLog2(int n) {
  int k = 0;
  while (n > 1) {
    n >>= 1;
    k++;
  }
  return k;
}

// Sorts [first, last) ascending by less.
template <typename T, typename Less>
void IntroSort(T* first, T* last, Less less) {
  if (first == last) return;
  QuickLoop(first, last, 2 * FloorLog2(static_cast<int>(last - first)), less);
  // Every run the quick loop left is at most RUN_THRESHOLD long and bounded
  // below by the runs before it, so past the first run the insertion needs
  // no bound check.
  if (last - first > RUN_THRESHOLD) {
    InsertionSort(first, first + RUN_THRESHOLD, less);
    for (T* i = first + RUN_THRESHOLD; i != last; ++i) InsertUnguarded(i, less);
  } else {
    InsertionSort(first, last, less);
  }
}

}  // namespace move_sort

// Sorts a move or threat list by ascending score: the best move first.
inline void SortByScore(MoveEntry* list, int n) {
  move_sort::IntroSort(list, list + n, [](const MoveEntry& a, const MoveEntry& b) { return a.score < b.score; });
}
