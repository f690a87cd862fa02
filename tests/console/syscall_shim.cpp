#include "console/syscall_shim.h"

#include <cerrno>
#include <cstdarg>

std::set<long>& refused_calls() {
    static std::set<long> calls;
    return calls;
}

int& refusals() {
    static int count = 0;
    return count;
}

namespace {

// The call itself, as the C library makes it on ARM EABI: number in r7, arguments in r0 to r5.
long real_syscall(long n, long a, long b, long c, long d, long e, long f) {
    register long r7 __asm__("r7") = n;
    register long r0 __asm__("r0") = a;
    register long r1 __asm__("r1") = b;
    register long r2 __asm__("r2") = c;
    register long r3 __asm__("r3") = d;
    register long r4 __asm__("r4") = e;
    register long r5 __asm__("r5") = f;
    __asm__ __volatile__("svc 0" : "+r"(r0) : "r"(r7), "r"(r1), "r"(r2), "r"(r3), "r"(r4), "r"(r5) : "memory");
    return r0;
}

}  // namespace

extern "C" long console_shim_syscall(long n, long a, long b, long c, long d, long e, long f) {
    if (refused_calls().count(n)) {
        ++refusals();
        return -ENOSYS;
    }
    return real_syscall(n, a, b, c, d, e, f);
}

// Takes the C library's syscall() in this test program, so that the program's own direct calls
// meet the shim too.
extern "C" long syscall(long n, ...) {
    va_list args;
    va_start(args, n);
    long a[6];
    for (long& arg : a) arg = va_arg(args, long);
    va_end(args);
    const long result = console_shim_syscall(n, a[0], a[1], a[2], a[3], a[4], a[5]);
    if (result < 0 && result > -4096) {
        errno = static_cast<int>(-result);
        return -1;
    }
    return result;
}
