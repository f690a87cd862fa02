#pragma once
// An allocator that can be told to fail, so that a test can show what the front-end does when
// memory runs out. Every test program links it: it replaces the global operator new and delete
// and, in the plain build on the GNU C library, malloc, calloc and realloc too, where SDL, its
// image and font libraries, libpng, FreeType and libxml2 allocate. The sanitizer build's own
// allocator takes malloc's place there, so in that build only operator new is counted and failed
// (c_allocations_fail() says which).
//
// Two ways to fail, both counted from the call that arms them:
// - fail_allocation(n): the nth allocation fails, once; all others succeed. What memory that runs
//   out for a moment does, and what a test runs for every n of a scenario.
// - fail_allocations_after(n): n allocations succeed, then every one fails until
//   allow_allocations(). What memory that stays exhausted does; with c_too false, only operator
//   new fails (and only it is counted), as C++ code of the front-end's own sees it.
#include <cstddef>

void fail_allocation(long long n);
void fail_allocations_after(long long successes, bool c_too = true);
// Lets every allocation succeed again and disarms a failure that has not happened yet.
void allow_allocations();
// Whether an allocation failed since the last arming.
bool allocation_failed();
// Allocations made since the last arming or count_allocations call; with c_too false, those of
// operator new alone.
long long allocations_counted();
void count_allocations(bool c_too = true);
// The C allocations that the code of the loaded library whose file name holds `library` makes
// directly are never failed nor counted from now on (one library at a time). For a library
// that goes on with what it could not allocate, as FreeType 2.12's TrueType interpreter and
// glyph loader do: what it would do there is the library's fault, not the front-end's.
void spare_allocations_of(const char* library);
// Whether malloc, calloc and realloc are counted and failed as well as operator new.
bool c_allocations_fail();
