// Threads of the engine (the worker, the search helpers, the tables' page
// upkeep), each started with a stack that has room for its calls whatever
// the environment's stack limit.
#pragma once
#include <cstddef>
#include <functional>

// Room for a thread's calls beside its thread-local data: four times what a
// search touches at its deepest, or, when the address space is too short
// for that (a manager's limit on virtual memory), what it touches.
constexpr size_t THREAD_CALL_STACK_BYTES = size_t{4} << 20;
constexpr size_t THREAD_SMALL_CALL_STACK_BYTES = size_t{1} << 20;

// Runs `run` on a new detached thread. Throws std::system_error when no
// thread can be had, as std::thread does.
void StartDetachedThread(std::function<void()> run);

// The stack a new thread asks for with callBytes for its calls: callBytes
// and, where the thread library carves the thread-local data out of the
// stack (Linux), that data too, page-rounded; 0 where threads keep the
// platform's default.
size_t ThreadStackBytes(size_t callBytes);
