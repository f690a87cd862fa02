#pragma once

// The system calls the fallback test refuses with ENOSYS, as a kernel older than them would:
// the copies of the C library's code (musl_copies/) and every syscall() of the program's own
// code (entry_placing's renameat2) go through it.
#include <set>

extern "C" long console_shim_syscall(long n, long a, long b, long c, long d, long e, long f);

// Cleared by each test's set-up; the numbers of the calls to answer with ENOSYS.
std::set<long>& refused_calls();
// How many calls were refused since the last clear.
int& refusals();

// The C library's own code, compiled from its sources against the shim (musl_copies/).
extern "C" {
struct stat;
struct timespec;
int musl_copy___clock_gettime(int clock, struct timespec* ts);
int musl_copy___fstatat(int fd, const char* path, struct stat* st, int flag);
int musl_copy_pipe2(int fd[2], int flag);
}
