#include "support/failing_allocation.h"

#include <link.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

// AddressSanitizer brings its own malloc; a second definition here would take its place and hide
// every fault it is there to find.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLMATE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLMATE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__GLIBC__) && !defined(QUILLMATE_ADDRESS_SANITIZER)
#define QUILLMATE_FAIL_C_ALLOCATIONS 1
// The C library's own allocator under its second names, so that the replacements below hand on
// to it and its free takes back what they gave.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* p, std::size_t size);
#endif

namespace {

enum class Arming { None, Once, Always };

// The allocator's one piece of state, constant-initialised: malloc may run before any constructor.
// Atomic, since SDL may allocate on a thread of its own; the tests arm it from one thread.
std::atomic<Arming> arming{Arming::None};
// A word each: an ARMv4T core (the console build's) has no atomic operations on eight bytes, and
// no test counts past 2^31 allocations.
std::atomic<long> counted{0};
std::atomic<long> failing_at{0};  // the count at which the armed failure comes
std::atomic<bool> failed{false};
std::atomic<bool> c_counted{true};  // whether malloc, calloc and realloc take part

// The code of a library whose allocations are never failed nor counted (spare_allocations_of).
std::atomic<std::uintptr_t> spared_begin{0};
std::atomic<std::uintptr_t> spared_end{0};

#ifdef QUILLMATE_FAIL_C_ALLOCATIONS
bool spared(const void* caller) {
    const auto at = reinterpret_cast<std::uintptr_t>(caller);
    return at >= spared_begin.load(std::memory_order_relaxed) && at < spared_end.load(std::memory_order_relaxed);
}
#endif

// Counts the allocation; false when it is to fail.
bool may_allocate() {
    const long long n = counted.fetch_add(1, std::memory_order_relaxed) + 1;
    switch (arming.load(std::memory_order_relaxed)) {
        case Arming::None:
            return true;
        case Arming::Once:
            if (n != failing_at.load(std::memory_order_relaxed)) return true;
            arming.store(Arming::None, std::memory_order_relaxed);
            break;
        case Arming::Always:
            if (n <= failing_at.load(std::memory_order_relaxed)) return true;
            break;
    }
    failed.store(true, std::memory_order_relaxed);
    return false;
}

void* plain_malloc(std::size_t size) {
#ifdef QUILLMATE_FAIL_C_ALLOCATIONS
    return __libc_malloc(size);
#else
    return std::malloc(size);
#endif
}

#ifdef QUILLMATE_FAIL_C_ALLOCATIONS
bool may_allocate_in_c() { return !c_counted.load(std::memory_order_relaxed) || may_allocate(); }
#endif

void* allocate(std::size_t size) { return may_allocate() ? plain_malloc(size ? size : 1) : nullptr; }

void* allocate_or_throw(std::size_t size) {
    void* p = allocate(size);
    if (!p) throw std::bad_alloc();
    return p;
}

void arm(Arming how, long long at, bool c_too) {
    arming.store(Arming::None);
    c_counted.store(c_too);
    counted.store(0);
    failed.store(false);
    failing_at.store(static_cast<long>(at));
    arming.store(how);
}

}  // namespace

void fail_allocation(long long n) { arm(Arming::Once, n, true); }

void spare_allocations_of(const char* library) {
    struct Found {
        const char* name;
        std::uintptr_t begin = 0, end = 0;
    } found{library};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            Found& f = *static_cast<Found*>(data);
            if (!info->dlpi_name || !std::strstr(info->dlpi_name, f.name)) return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
                f.begin = info->dlpi_addr + segment.p_vaddr;
                f.end = f.begin + segment.p_memsz;
                return 1;
            }
            return 0;
        },
        &found);
    spared_end.store(0);
    spared_begin.store(found.begin);
    spared_end.store(found.end);
}

void fail_allocations_after(long long successes, bool c_too) { arm(Arming::Always, successes, c_too); }

void allow_allocations() {
    arming.store(Arming::None);
    c_counted.store(true);
}

bool allocation_failed() { return failed.load(); }

long long allocations_counted() { return counted.load(); }

void count_allocations(bool c_too) {
    c_counted.store(c_too);
    counted.store(0);
}

bool c_allocations_fail() {
#ifdef QUILLMATE_FAIL_C_ALLOCATIONS
    return true;
#else
    return false;
#endif
}

#ifdef QUILLMATE_FAIL_C_ALLOCATIONS
extern "C" {

void* malloc(std::size_t size) {
    if (spared(__builtin_return_address(0)) || may_allocate_in_c()) return __libc_malloc(size);
    errno = ENOMEM;
    return nullptr;
}

void* calloc(std::size_t count, std::size_t size) {
    if (spared(__builtin_return_address(0)) || may_allocate_in_c()) return __libc_calloc(count, size);
    errno = ENOMEM;
    return nullptr;
}

// A realloc to size 0 frees and allocates nothing: it is not counted.
void* realloc(void* p, std::size_t size) {
    if ((p && size == 0) || spared(__builtin_return_address(0)) || may_allocate_in_c()) return __libc_realloc(p, size);
    errno = ENOMEM;
    return nullptr;
}

}  // extern "C"
#endif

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
