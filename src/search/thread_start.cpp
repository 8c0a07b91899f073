// Starting the engine's threads. Every thread holds a copy of the per-thread
// search state (about 7 MB of thread-local data: the board, the per-ply
// buffers, the look's table). The C library on Linux places a thread's
// thread-local data inside its stack, and a default stack comes from the
// process's stack limit: under "ulimit -s unlimited" or a limit below the
// data's size, a thread got a stack of a few kilobytes and the engine
// crashed on its first think. So threads are started with an explicit stack
// of the thread-local data plus room for the calls. Only the pages a thread
// touches are ever backed by memory, but the whole stack counts against a
// limit on the address space, so a thread that cannot have the full room
// gets the smaller one.
#include "search/thread_start.h"

#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#if !defined(_WIN32)
#include <pthread.h>
#include <unistd.h>

#include <climits>
#endif
#if defined(__linux__)
#include <link.h>
#endif

namespace {

#if defined(__linux__)
// The thread-local data of the program and its libraries.
size_t ThreadLocalBytes() {
  size_t total = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* sum) {
        for (int i = 0; i < info->dlpi_phnum; i++)
          if (info->dlpi_phdr[i].p_type == PT_TLS) *static_cast<size_t*>(sum) += info->dlpi_phdr[i].p_memsz;
        return 0;
      },
      &total);
  return total;
}
#endif

#if !defined(_WIN32)
void* RunThread(void* arg) {
  const std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(arg));
  (*run)();
  return nullptr;
}
#endif

}  // namespace

size_t ThreadStackBytes(size_t callBytes) {
#if defined(_WIN32)
  (void)callBytes;
  return 0;  // thread-local data lives apart from the stack
#else
  size_t bytes = callBytes;
#if defined(__linux__)
  bytes += ThreadLocalBytes();
#endif
  const long page = sysconf(_SC_PAGESIZE);
  const size_t unit = page > 0 ? static_cast<size_t>(page) : 4096;
  bytes = (bytes + unit - 1) / unit * unit;
#ifdef PTHREAD_STACK_MIN
  if (bytes < static_cast<size_t>(PTHREAD_STACK_MIN)) bytes = static_cast<size_t>(PTHREAD_STACK_MIN);
#endif
  return bytes;
#endif
}

void StartDetachedThread(std::function<void()> run) {
#if defined(_WIN32)
  std::thread(std::move(run)).detach();
#else
  static const size_t fullBytes = ThreadStackBytes(THREAD_CALL_STACK_BYTES);
  static const size_t smallBytes = ThreadStackBytes(THREAD_SMALL_CALL_STACK_BYTES);
  auto arg = std::make_unique<std::function<void()>>(std::move(run));
  int err = 0;
  // The full room, the smaller one, and last the platform's default (for a
  // thread library that refuses the sizes themselves).
  for (const size_t stackBytes : {fullBytes, smallBytes, size_t{0}}) {
    pthread_attr_t attr;
    err = pthread_attr_init(&attr);
    if (err != 0) break;
    if (stackBytes != 0) err = pthread_attr_setstacksize(&attr, stackBytes);
    if (err == 0) err = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    if (err == 0) err = pthread_create(&thread, &attr, RunThread, arg.get());
    pthread_attr_destroy(&attr);
    if (err == 0) {
      arg.release();  // the thread owns it now
      return;
    }
  }
  throw std::system_error(err, std::generic_category(), "pthread_create");
#endif
}
