#pragma once
// An allocator that can be told to fail, so that a test can show what the front-end does when
// memory runs out: once armed, every operator new after the given number of successful ones throws
// std::bad_alloc, until the test lets allocations succeed again. Linking a test that uses it
// replaces the global operator new and delete of that test program.
#include <cstddef>

// Allocations succeed `successes` more times, then fail until allow_allocations().
void fail_allocations_after(long long successes);
void allow_allocations();
// Allocations made since the last fail_allocations_after or count_allocations call.
long long allocations_counted();
void count_allocations();
