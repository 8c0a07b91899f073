// Memory for the search tables. The tables are probed at random, one bucket
// per probe, so on Linux they end up on 2 MB pages, which spare the probes
// most of their address-translation misses.
//
// Handing out a 2 MB page costs 0.2 ms when the memory is warm and up to 3 ms
// when the machine has to bring it in, and the first search of a process
// touches most pages of a table within a few milliseconds: a 224 MiB table
// faulted in 2 MB at a time can cost a first move 100 ms and more. So a new
// block is faulted in by the search 4 KB at a time, and a helper thread moves
// it onto 2 MB pages between searches, one 2 MB stretch at a time
// (MADV_COLLAPSE, which keeps the contents); a finished block is advised with
// MADV_HUGEPAGE. A kernel without MADV_COLLAPSE gets MADV_HUGEPAGE at once.
// Other platforms get zeroed memory from their plain allocator.
#include "search/table_memory.h"

#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <vector>

#include "search/thread_start.h"
#elif defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <unistd.h>

#include <cstdlib>
#endif

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif

namespace {

constexpr size_t HUGE_PAGE_BYTES = size_t{2} << 20;

constexpr bool HUGE_PAGES =
#ifdef SORVEX_NO_HUGE_PAGES
    false;
#else
    true;
#endif

size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

size_t pageBytes() {
  const long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<size_t>(page) : 4096;
}

struct PendingBlock {
  char* base;
  size_t length;  // whole 2 MB stretches only
  size_t done;    // bytes moved so far
};

// Blocks still to be moved, shared with the helper under the lock. The
// helper works on a stretch without the lock, with `stepping` set.
struct Promotion {
  std::mutex lock;
  std::condition_variable wake;  // work may be there
  std::condition_variable idle;  // the helper finished a step
  std::vector<PendingBlock> pending;
  bool paused = false;
  bool stepping = false;
  bool started = false;
  bool collapseMissing = false;  // the kernel has no MADV_COLLAPSE
};

// Never destroyed: the helper may still wait on it while the process exits.
Promotion& promotion() {
  static Promotion* p = new Promotion;
  return *p;
}

// Moves one 2 MB stretch onto a 2 MB page; false when the kernel cannot.
bool collapseStretch(char* stretch) {
  // A stretch must hold a page before it can be collapsed; populating one
  // 4 KB page leaves the contents alone.
  madvise(stretch, pageBytes(), MADV_POPULATE_WRITE);
  return madvise(stretch, HUGE_PAGE_BYTES, MADV_COLLAPSE) == 0 || (errno != EINVAL && errno != ENOSYS);
}

// Books a step on the block at `base` (gone if it was released meanwhile);
// the lock is held.
void finishStep(Promotion& p, char* base, bool collapsed) {
  if (!collapsed) p.collapseMissing = true;
  for (size_t i = 0; i < p.pending.size(); ++i) {
    PendingBlock& b = p.pending[i];
    if (b.base != base) continue;
    b.done = p.collapseMissing ? b.length : b.done + HUGE_PAGE_BYTES;
    if (b.done >= b.length) {
      madvise(b.base, b.length, MADV_HUGEPAGE);
      p.pending.erase(p.pending.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return;
  }
}

void helperLoop() {
  Promotion& p = promotion();
  std::unique_lock<std::mutex> hold(p.lock);
  for (;;) {
    p.wake.wait(hold, [&] { return !p.paused && !p.pending.empty(); });
    const PendingBlock b = p.pending.front();
    p.stepping = true;
    hold.unlock();
    const bool collapsed = p.collapseMissing || collapseStretch(b.base + b.done);
    hold.lock();
    p.stepping = false;
    finishStep(p, b.base, collapsed);
    p.idle.notify_all();
  }
}

void addPending(char* block, size_t length) {
  Promotion& p = promotion();
  std::lock_guard<std::mutex> hold(p.lock);
  p.pending.push_back({block, length / HUGE_PAGE_BYTES * HUGE_PAGE_BYTES, 0});
  if (!p.started) {
    // Without a helper (no thread to be had) the tables stay on 4 KB pages
    // and a later block tries again.
    try {
      StartDetachedThread(helperLoop);
      p.started = true;
    } catch (const std::system_error&) {
    }
  }
  p.wake.notify_one();
}

// Waits until the helper is between steps; returns with the lock held. The
// helper may take the next step only once the lock is let go.
std::unique_lock<std::mutex> holdBetweenSteps(Promotion& p) {
  std::unique_lock<std::mutex> hold(p.lock);
  const bool paused = p.paused;
  p.paused = true;  // keeps the helper from starting another step meanwhile
  p.idle.wait(hold, [&] { return !p.stepping; });
  p.paused = paused;
  p.wake.notify_one();  // the helper may have gone to sleep on our pause
  return hold;
}

}  // namespace

void* AllocateTableMemory(size_t bytes) {
  if (bytes == 0) return nullptr;
  const size_t length = roundUp(bytes, pageBytes());
  // Below one huge page there is nothing to align for.
  const bool huge = HUGE_PAGES && length >= HUGE_PAGE_BYTES;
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
  char* block = reinterpret_cast<char*>(aligned);
  addPending(block, length);
  return block;
}

void ReleaseTableMemory(void* block, size_t bytes) {
  if (block == nullptr) return;
  Promotion& p = promotion();
  std::unique_lock<std::mutex> hold = holdBetweenSteps(p);
  for (size_t i = 0; i < p.pending.size(); ++i)
    if (p.pending[i].base == block) {
      p.pending.erase(p.pending.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  munmap(block, roundUp(bytes, pageBytes()));
}

void PauseTablePromotion() {
  Promotion& p = promotion();
  std::unique_lock<std::mutex> hold(p.lock);
  p.paused = true;  // first, so that the helper takes no further step
  p.idle.wait(hold, [&] { return !p.stepping; });
}

void ResumeTablePromotion() {
  Promotion& p = promotion();
  std::lock_guard<std::mutex> hold(p.lock);
  p.paused = false;
  p.wake.notify_one();
}

void PromoteTablesNow() {
  Promotion& p = promotion();
  std::unique_lock<std::mutex> hold = holdBetweenSteps(p);
  while (!p.pending.empty()) {
    const PendingBlock& b = p.pending.front();
    finishStep(p, b.base, p.collapseMissing || collapseStretch(b.base + b.done));
  }
}

bool TableMemoryUsesHugePages() { return HUGE_PAGES; }

#else

#if defined(_WIN32)
void* AllocateTableMemory(size_t bytes) {
  if (bytes == 0) return nullptr;
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void ReleaseTableMemory(void* block, size_t) {
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}
#else
void* AllocateTableMemory(size_t bytes) { return bytes == 0 ? nullptr : std::calloc(bytes, 1); }

void ReleaseTableMemory(void* block, size_t) { std::free(block); }
#endif

void PauseTablePromotion() {}
void ResumeTablePromotion() {}
void PromoteTablesNow() {}
bool TableMemoryUsesHugePages() { return false; }

#endif

uint64_t PhysicalMemoryBytes() {
#ifdef _WIN32
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return status.ullTotalPhys;
#else
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
#endif
}
