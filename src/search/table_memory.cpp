// Memory for the search tables. The tables are probed at random, one bucket
// per probe, so on Linux they sit on 2 MB pages: the mapping is aligned to
// 2 MB and advised with MADV_HUGEPAGE (transparent huge pages are often
// enabled for advised regions only). Other platforms get zeroed memory from
// their plain allocator. Either way the operating system hands the memory out
// zeroed and commits it page by page as the search touches it.
#include "search/table_memory.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#elif defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#else
#include <cstdlib>
#endif

#if defined(__linux__)

namespace {

constexpr size_t HUGE_PAGE_BYTES = size_t{2} << 20;

size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

size_t pageBytes() {
  const long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<size_t>(page) : 4096;
}

bool hugePagesWanted() {
#ifdef SORVEX_NO_HUGE_PAGES
  return false;
#else
  return true;
#endif
}

}  // namespace

void* AllocateTableMemory(size_t bytes) {
  if (bytes == 0) return nullptr;
  const size_t length = roundUp(bytes, pageBytes());
  // Below one huge page there is nothing to align for.
  const bool huge = hugePagesWanted() && length >= HUGE_PAGE_BYTES;
  const size_t mapped = huge ? length + HUGE_PAGE_BYTES : length;
  if (mapped < length) return nullptr;  // size overflow
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  if (!huge) return raw;
  // Keep the 2 MB-aligned part and hand the slack at both ends back.
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + HUGE_PAGE_BYTES - 1) & ~(uintptr_t{HUGE_PAGE_BYTES} - 1);
  const size_t head = aligned - start;
  const size_t tail = mapped - head - length;
  if (head > 0) munmap(raw, head);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
  void* block = reinterpret_cast<void*>(aligned);
  // Only advice: without transparent huge pages the block still works.
  madvise(block, length, MADV_HUGEPAGE);
  return block;
}

void ReleaseTableMemory(void* block, size_t bytes) {
  if (block != nullptr) munmap(block, roundUp(bytes, pageBytes()));
}

bool TableMemoryUsesHugePages() { return hugePagesWanted(); }

#elif defined(_WIN32)

void* AllocateTableMemory(size_t bytes) {
  if (bytes == 0) return nullptr;
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void ReleaseTableMemory(void* block, size_t) {
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}

bool TableMemoryUsesHugePages() { return false; }

#else

void* AllocateTableMemory(size_t bytes) { return bytes == 0 ? nullptr : std::calloc(bytes, 1); }

void ReleaseTableMemory(void* block, size_t) { std::free(block); }

bool TableMemoryUsesHugePages() { return false; }

#endif
