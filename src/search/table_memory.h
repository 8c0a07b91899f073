// Large zeroed blocks for the search tables: on Linux 2 MB-aligned anonymous
// mappings that are moved onto 2 MB pages between searches, elsewhere plain
// allocation.
#pragma once
#include <cstddef>
#include <cstdint>

// Returns `bytes` of zeroed memory, or nullptr when it cannot be had. The
// memory comes straight from the operating system, so nothing is cleared:
// its pages are zero until first written.
void* AllocateTableMemory(size_t bytes);
// Gives back a block from AllocateTableMemory of the same size (nullptr: no-op).
void ReleaseTableMemory(void* block, size_t bytes);

// The move onto 2 MB pages runs on a helper thread while no search runs:
// PauseTablePromotion returns once the helper is idle (at most one 2 MB step
// later) and keeps it so until ResumeTablePromotion. PromoteTablesNow does
// all that is left at once, on the caller's thread. No-ops where the tables
// have no 2 MB pages.
void PauseTablePromotion();
void ResumeTablePromotion();
void PromoteTablesNow();
// The machine's physical memory in bytes (0 when unknown).
uint64_t PhysicalMemoryBytes();
// True when this build moves the tables onto 2 MB pages (Linux, unless
// built with SORVEX_HUGE_PAGES off).
bool TableMemoryUsesHugePages();
