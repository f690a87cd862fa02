/* Stands in for musl's own syscall_arch.h when the C library's fallback code is compiled for the
 * fallback test: every system call of that code goes through console_shim_syscall, which answers
 * ENOSYS for the calls the test refuses and makes the others. No vDSO: the calls themselves are
 * what is tested. */
#define __SYSCALL_LL_E(x) \
((union { long long ll; long l[2]; }){ .ll = x }).l[0], \
((union { long long ll; long l[2]; }){ .ll = x }).l[1]
#define __SYSCALL_LL_O(x) 0, __SYSCALL_LL_E((x))

long console_shim_syscall(long n, long a, long b, long c, long d, long e, long f);

static inline long __syscall0(long n) { return console_shim_syscall(n, 0, 0, 0, 0, 0, 0); }
static inline long __syscall1(long n, long a) { return console_shim_syscall(n, a, 0, 0, 0, 0, 0); }
static inline long __syscall2(long n, long a, long b) { return console_shim_syscall(n, a, b, 0, 0, 0, 0); }
static inline long __syscall3(long n, long a, long b, long c) { return console_shim_syscall(n, a, b, c, 0, 0, 0); }
static inline long __syscall4(long n, long a, long b, long c, long d)
{
	return console_shim_syscall(n, a, b, c, d, 0, 0);
}
static inline long __syscall5(long n, long a, long b, long c, long d, long e)
{
	return console_shim_syscall(n, a, b, c, d, e, 0);
}
static inline long __syscall6(long n, long a, long b, long c, long d, long e, long f)
{
	return console_shim_syscall(n, a, b, c, d, e, f);
}

#define SYSCALL_FADVISE_6_ARG
#define SYSCALL_IPC_BROKEN_MODE
