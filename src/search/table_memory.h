// Large zeroed blocks for the search tables: on Linux 2 MB-aligned anonymous
// mappings advised onto transparent huge pages, elsewhere plain allocation.
#pragma once
#include <cstddef>

// Returns `bytes` of zeroed memory, or nullptr when it cannot be had. The
// memory comes straight from the operating system, so nothing is cleared:
// its pages are zero until first written.
void* AllocateTableMemory(size_t bytes);
// Gives back a block from AllocateTableMemory of the same size (nullptr: no-op).
void ReleaseTableMemory(void* block, size_t bytes);
// True when blocks are advised onto huge pages (Linux builds with them on).
bool TableMemoryUsesHugePages();
