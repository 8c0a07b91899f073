// The search tables before a search: their size within the manager's memory
// limit, allocation when the size is first needed or changes, and emptying
// after a board reset.
#pragma once
#include <cstdint>

// What one search thread holds besides the shared tables: its stack and its
// own search state.
uint64_t PerSearchThreadBytes();
// Everything the engine holds besides the two search tables when it searches
// with `threads` threads: program image and libraries, static tables, and
// the per-thread part for each search thread.
uint64_t EngineMemoryBytes(int threads);
// Bucket count for each of the two tables: the largest power of two not above
// hashSize, halved while the tables and `engineBytes` together would exceed
// maxMemory (when above 0), never below 1.
uint64_t ChooseBucketCount(int64_t hashSize, int64_t maxMemory, uint64_t engineBytes);
// Run before every search: when hash_size or max_memory changed since the last
// search (or the tables were never sized), sizes and empties both tables,
// with one MESSAGE line when max_memory caps them; otherwise empties them
// when the pattern board was reset since they were last emptied.
// Also stops the tables' background upkeep (the move onto 2 MB pages) until
// TablesIdle, run when the search is over.
void SetUpTables(int32_t hashSize, int32_t maxMemory, int threads);
void TablesIdle();
