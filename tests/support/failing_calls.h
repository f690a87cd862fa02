#pragma once
// System calls that can be told to fail, so that a test can show what the front-end does when the
// storage lets it down: the Nth call of a kind, counted from the moment the test arms it, fails
// once with the errno the test chose, and every other call goes through to the C library. A test
// that uses it gets the library's functions replaced in its program (they forward to the real
// ones, found with dlsym(RTLD_NEXT), so AddressSanitizer's own interceptors still run); calls the
// C library makes inside itself (fopen's open) are not seen.
//
// Calls are counted only when they concern the watched folder: a path under it (a relative path
// is taken from the working directory), or a descriptor opened through such a path. The log's
// writes, GoogleTest's files and SDL's are not counted.
#include <string>
#include <vector>

enum class SystemCall {
    Open,     // open, openat (and their 64-bit names)
    Read,     // read, pread, a folder's entries (syscall(SYS_getdents64, ...))
    Write,    // write, pwrite
    Fsync,    // fsync, fdatasync
    Close,    // close: the descriptor is closed all the same, as Linux does
    Rename,   // rename, renameat, renameat2 (also as syscall(SYS_renameat2, ...))
    Unlink,   // unlink, unlinkat
    Mkdir,    // mkdir, mkdirat
    Rmdir,    // rmdir
    Opendir,  // opendir, fdopendir
    Stat,     // stat, lstat, fstat, fstatat
    Link,     // link, linkat, symlink, symlinkat
    Flock,    // flock
};

// Whether calls can be made to fail here: the C library's functions are replaced only where the
// test program links it dynamically (glibc); a static program (the console build's, on musl) keeps
// the library's own, and there the seam counts and fails nothing. Tests that need it skip there.
bool calls_can_fail();
inline constexpr const char* kCallsCannotFail =
    "the C library's calls cannot be made to fail in a static test program";

const char* call_name(SystemCall call);
// Every kind, in the order above.
const std::vector<SystemCall>& all_system_calls();

// Counting starts afresh for every kind; only calls that concern folder (an absolute path) are
// counted. Nothing fails.
void count_calls(const std::string& folder);
// The calls of the kind counted since count_calls or fail_nth_call.
long long calls_counted(SystemCall call);
// As count_calls, and the nth call of the kind (from 1) fails with error; the others go through.
void fail_nth_call(SystemCall call, long long nth, int error, const std::string& folder);
// Whether the armed call has failed yet.
bool call_failed();
// Nothing is counted or failed any more.
void let_calls_through();

// Arms the seam for the life of the object and lets the calls through at its end, also when the
// test stops early.
class FailingCalls {
public:
    FailingCalls(SystemCall call, long long nth, int error, const std::string& folder) {
        fail_nth_call(call, nth, error, folder);
    }
    explicit FailingCalls(const std::string& folder) { count_calls(folder); }
    ~FailingCalls() { let_calls_through(); }
    FailingCalls(const FailingCalls&) = delete;
    FailingCalls& operator=(const FailingCalls&) = delete;
};
