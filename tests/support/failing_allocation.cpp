/*
 * Replaces the program's global operator new and delete with malloc and free behind one shared set
 * of counters. Each form of new goes through allocate, which counts the request and decides
 * whether it succeeds; the throwing forms turn its null into std::bad_alloc, the nothrow forms
 * pass it on.
 */
#include "support/failing_allocation.h"

#include <cstdlib>
#include <new>

namespace {

// The one piece of state of the allocator: plain atomics-free counters, since the tests that arm
// it run on one thread.
struct AllocatorState {
    bool armed = false;
    long long left = 0;
    long long counted = 0;
};

AllocatorState& state() {
    // A local static with constant initial values is ready even for allocations made while other
    // globals are still being constructed.
    static AllocatorState the_state;
    return the_state;
}

void* allocate(std::size_t size) {
    AllocatorState& s = state();
    ++s.counted;
    if (s.armed) {
        // With left at 2, two requests pass and the third gets null; refused requests have already
        // been counted.
        if (s.left <= 0) return nullptr;
        --s.left;
    }
    // malloc(0) may return null, which would look like a refused allocation.
    return std::malloc(size ? size : 1);
}

void* allocate_or_throw(std::size_t size) {
    void* p = allocate(size);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

void fail_allocations_after(long long successes) {
    state().counted = 0;
    state().left = successes;
    state().armed = true;
}

void allow_allocations() { state().armed = false; }

long long allocations_counted() { return state().counted; }

void count_allocations() { state().counted = 0; }

void* operator new(std::size_t size) { return allocate_or_throw(size); }
void* operator new[](std::size_t size) { return allocate_or_throw(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
