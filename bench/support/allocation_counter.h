#pragma once
// Counts the heap allocations of a benchmark program. Include it in exactly one source file
// of the program: it replaces the global operator new.
//
// To find what allocates in a measured frame, a benchmark marks its frames with `watch_frame`;
// with GRIM_ALLOCATION_TRACE set in the environment, every allocation inside a marked frame writes
// "frame N:" and its call stack to standard error (`addr2line -f -C -i -e PROGRAM` turns the
// stack's offsets into functions and lines).
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace grim::bench {
inline std::atomic<long> allocations{0};

inline bool tracing_wanted() {
    static const bool wanted = std::getenv("GRIM_ALLOCATION_TRACE") != nullptr;
    return wanted;
}
inline long watched_frame = -1;   // the measured frame under way, or -1
inline bool in_trace = false;

// Marks the frames a benchmark measures: frame n from here on, none with -1.
inline void watch_frame(long n) { watched_frame = tracing_wanted() ? n : -1; }

[[gnu::noinline]] inline void trace_allocation(std::size_t size) {
    in_trace = true;
    void* stack[48];
    const int depth = backtrace(stack, 48);
    std::fprintf(stderr, "frame %ld: %zu bytes\n", watched_frame, size);
    std::fflush(stderr);
    backtrace_symbols_fd(stack, depth, STDERR_FILENO);
    in_trace = false;
}

// Runs measured frame `n` (any call), watched for the trace; the heap allocations it made.
template <class Frame>
long allocations_in_frame(long n, Frame&& frame) {
    const long before = allocations.load();
    watch_frame(n);
    frame();
    watch_frame(-1);
    return allocations.load() - before;
}
}  // namespace grim::bench

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    grim::bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (grim::bench::watched_frame >= 0 && !grim::bench::in_trace) grim::bench::trace_allocation(n);
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
