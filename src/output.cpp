// The single writer of protocol lines: one lock for the whole process, a
// line formatted first and written with one call, then flushed.
#include "output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {
std::mutex OutputLock;
}  // namespace

void WriteReply(const char* format, ...) {
  char buf[4096];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(buf, sizeof buf - 1, format, args);
  va_end(args);
  {
    std::lock_guard<std::mutex> lock(OutputLock);
    if (n >= 0 && n < static_cast<int>(sizeof buf) - 1) {
      buf[n] = '\n';
      std::fwrite(buf, 1, static_cast<size_t>(n) + 1, stdout);
    } else if (n >= 0) {
      // Longer than the buffer: print it directly, still whole under the lock.
      std::vfprintf(stdout, format, again);
      std::fputc('\n', stdout);
    }
    std::fflush(stdout);
  }
  va_end(again);
}

void WriteText(const char* text) {
  std::lock_guard<std::mutex> lock(OutputLock);
  std::fwrite(text, 1, std::strlen(text), stdout);
  std::fflush(stdout);
}
