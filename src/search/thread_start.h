// Threads of the engine (the worker, the search helpers, the tables' page
// upkeep), each started with a stack that has room for its calls whatever
// the environment's stack limit.
#pragma once
#include <cstddef>
#include <functional>

// Stack a thread's calls may use at their deepest: the usual default.
constexpr size_t THREAD_CALL_STACK_BYTES = size_t{8} << 20;

// Runs `run` on a new detached thread. Throws std::system_error when no
// thread can be had, as std::thread does.
void StartDetachedThread(std::function<void()> run);

// The stack a new thread asks for: THREAD_CALL_STACK_BYTES and, where the
// thread library carves the thread-local data out of the stack (Linux),
// that data too, page-rounded; 0 where threads keep the platform's default.
size_t ThreadStackBytes();
