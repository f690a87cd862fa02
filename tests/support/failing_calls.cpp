// The C library's names are defined here as they are (open, open64, stat, stat64...), not as the
// program's 64-bit offsets rename them: each name is defined once, for whichever the caller uses.
#undef _FILE_OFFSET_BITS
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include "support/failing_calls.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

constexpr int kKinds = static_cast<int>(SystemCall::Flock) + 1;
// Descriptors above this are never watched (a test opens far fewer).
constexpr int kWatchedMax = 4096;

// The seam's one piece of state. No allocation is made while a call is counted: the allocation
// seam may be armed at the same time. The tests that arm it run on one thread.
struct CallState {
    bool counting = false;
    char folder[PATH_MAX] = "";
    std::size_t folder_length = 0;
    long long counted[kKinds] = {};
    SystemCall failing = SystemCall::Open;
    long long nth = 0;  // 0: nothing fails
    int error = 0;
    bool failed = false;
    bool watched[kWatchedMax] = {};
};

CallState& state() {
    static CallState the_state;
    return the_state;
}

bool under_folder(const char* path) {
    const CallState& s = state();
    return std::strncmp(path, s.folder, s.folder_length) == 0 &&
           (path[s.folder_length] == '/' || path[s.folder_length] == '\0');
}

bool is_watched(int fd) { return fd >= 0 && fd < kWatchedMax && state().watched[fd]; }

[[maybe_unused]] void watch(int fd, bool on) {
    if (fd >= 0 && fd < kWatchedMax) state().watched[fd] = on;
}

// Whether a path, taken from the folder descriptor at (AT_FDCWD: the working directory), lies in
// the watched folder.
[[maybe_unused]] bool concerns(int at, const char* path) {
    if (!state().counting || !path) return false;
    if (path[0] == '/') return under_folder(path);
    if (at != AT_FDCWD) return is_watched(at);
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) && under_folder(cwd);
}

[[maybe_unused]] bool concerns_fd(int fd) { return state().counting && is_watched(fd); }

// Counts a call that concerns the folder; true when it is the one to fail (errno is then set).
[[maybe_unused]] bool fails(SystemCall call, bool concerned) {
    CallState& s = state();
    if (!concerned) return false;
    const long long number = ++s.counted[static_cast<int>(call)];
    if (s.failed || s.nth == 0 || call != s.failing || number != s.nth) return false;
    s.failed = true;
    errno = s.error;
    return true;
}

template <typename Function>
Function real(const char* name) {
    void* found = dlsym(RTLD_NEXT, name);
    if (!found) {
        // Nothing can be done without the real call; the test program is broken.
        static const char message[] = "failing_calls: the C library's function is not found\n";
        (void)!::syscall(SYS_write, 2, message, sizeof message - 1);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

#define REAL(name) \
    static const auto real_##name = real<decltype(&::name)>(#name)

// The real call, unless it is the one to fail: then -1 (a null folder for opendir), errno set.
template <typename Function, typename... Arguments>
auto pass(Function real_call, SystemCall call, bool concerned, Arguments... arguments) {
    using Result = decltype(real_call(arguments...));
    if (fails(call, concerned)) {
        if constexpr (std::is_pointer_v<Result>)
            return static_cast<Result>(nullptr);
        else
            return static_cast<Result>(-1);
    }
    return real_call(arguments...);
}

// open and openat under their four names: the mode is there only when the flags create a file,
// and a descriptor opened in the folder is watched.
template <typename OpenAt>
int counted_open(OpenAt open_at, int at, const char* path, int flags, va_list arguments) {
    const bool creates = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t mode = creates ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
    const bool concerned = concerns(at, path);
    const int fd = pass(open_at, SystemCall::Open, concerned, at, path, flags, mode);
    if (fd >= 0 && concerned) watch(fd, true);
    return fd;
}

}  // namespace

const char* call_name(SystemCall call) {
    static const char* const names[kKinds] = {"open",   "read",  "write",   "fsync", "close", "rename", "unlink",
                                              "mkdir",  "rmdir", "opendir", "stat",  "link",  "flock"};
    return names[static_cast<int>(call)];
}

const std::vector<SystemCall>& all_system_calls() {
    static const std::vector<SystemCall> calls = [] {
        std::vector<SystemCall> list;
        for (int i = 0; i < kKinds; ++i) list.push_back(static_cast<SystemCall>(i));
        return list;
    }();
    return calls;
}

void count_calls(const std::string& folder) { fail_nth_call(SystemCall::Open, 0, 0, folder); }

void fail_nth_call(SystemCall call, long long nth, int error, const std::string& folder) {
    CallState& s = state();
    s = CallState{};
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    std::strncpy(s.folder, trimmed.c_str(), sizeof s.folder - 1);
    s.folder_length = std::strlen(s.folder);
    s.failing = call;
    s.nth = nth;
    s.error = error;
    s.counting = true;
}

long long calls_counted(SystemCall call) { return state().counted[static_cast<int>(call)]; }

bool call_failed() { return state().failed; }

void let_calls_through() { state().counting = false; }

#ifdef __GLIBC__
bool calls_can_fail() { return true; }

// The replaced functions. Each counts the call when it concerns the watched folder, fails it when
// it is the armed one, and otherwise hands it to the next definition (the sanitizer's or libc's).
extern "C" {

int open(const char* path, int flags, ...) {
    REAL(open);
    va_list arguments;
    va_start(arguments, flags);
    const int fd = counted_open([](int, const char* p, int f, mode_t m) { return real_open(p, f, m); }, AT_FDCWD,
                                path, flags, arguments);
    va_end(arguments);
    return fd;
}

int open64(const char* path, int flags, ...) {
    REAL(open64);
    va_list arguments;
    va_start(arguments, flags);
    const int fd = counted_open([](int, const char* p, int f, mode_t m) { return real_open64(p, f, m); }, AT_FDCWD,
                                path, flags, arguments);
    va_end(arguments);
    return fd;
}

int openat(int at, const char* path, int flags, ...) {
    REAL(openat);
    va_list arguments;
    va_start(arguments, flags);
    const int fd = counted_open([](int a, const char* p, int f, mode_t m) { return real_openat(a, p, f, m); }, at,
                                path, flags, arguments);
    va_end(arguments);
    return fd;
}

int openat64(int at, const char* path, int flags, ...) {
    REAL(openat64);
    va_list arguments;
    va_start(arguments, flags);
    const int fd = counted_open([](int a, const char* p, int f, mode_t m) { return real_openat64(a, p, f, m); }, at,
                                path, flags, arguments);
    va_end(arguments);
    return fd;
}

ssize_t read(int fd, void* buffer, size_t size) {
    REAL(read);
    return pass(real_read, SystemCall::Read, concerns_fd(fd), fd, buffer, size);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    REAL(pread);
    return pass(real_pread, SystemCall::Read, concerns_fd(fd), fd, buffer, size, offset);
}

ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) {
    REAL(pread64);
    return pass(real_pread64, SystemCall::Read, concerns_fd(fd), fd, buffer, size, offset);
}

ssize_t write(int fd, const void* buffer, size_t size) {
    REAL(write);
    return pass(real_write, SystemCall::Write, concerns_fd(fd), fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
    REAL(pwrite);
    return pass(real_pwrite, SystemCall::Write, concerns_fd(fd), fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset) {
    REAL(pwrite64);
    return pass(real_pwrite64, SystemCall::Write, concerns_fd(fd), fd, buffer, size, offset);
}

int fsync(int fd) {
    REAL(fsync);
    return pass(real_fsync, SystemCall::Fsync, concerns_fd(fd), fd);
}

int fdatasync(int fd) {
    REAL(fdatasync);
    return pass(real_fdatasync, SystemCall::Fsync, concerns_fd(fd), fd);
}

int close(int fd) {
    REAL(close);
    const bool concerned = concerns_fd(fd);
    watch(fd, false);
    const bool failing = fails(SystemCall::Close, concerned);
    const int result = real_close(fd);
    if (!failing) return result;
    // The descriptor is gone all the same, as after a failed close on Linux.
    errno = state().error;
    return -1;
}

int rename(const char* from, const char* to) {
    REAL(rename);
    return pass(real_rename, SystemCall::Rename, concerns(AT_FDCWD, from) || concerns(AT_FDCWD, to), from, to);
}

int renameat(int from_at, const char* from, int to_at, const char* to) {
    REAL(renameat);
    return pass(real_renameat, SystemCall::Rename, concerns(from_at, from) || concerns(to_at, to), from_at, from,
                to_at, to);
}

int renameat2(int from_at, const char* from, int to_at, const char* to, unsigned int flags) {
    REAL(renameat2);
    return pass(real_renameat2, SystemCall::Rename, concerns(from_at, from) || concerns(to_at, to), from_at, from,
                to_at, to, flags);
}

// The programs call renameat2 through syscall() (C libraries older than the call lack its
// wrapper): that one is counted as a rename. A folder's entries are read through it too
// (getdents64, in large pieces): that one is counted as a read of the folder's descriptor. Every
// other system call goes through untouched.
// Six arguments are passed on whatever the call takes, as the C library's own syscall reads them.
long syscall(long number, ...) {
    REAL(syscall);
    va_list arguments;
    va_start(arguments, number);
    long a[6];
    for (long& argument : a) argument = va_arg(arguments, long);
    va_end(arguments);
#ifdef SYS_renameat2
    if (number == SYS_renameat2) {
        const auto* from = reinterpret_cast<const char*>(a[1]);
        const auto* to = reinterpret_cast<const char*>(a[3]);
        const bool concerned = concerns(static_cast<int>(a[0]), from) || concerns(static_cast<int>(a[2]), to);
        if (fails(SystemCall::Rename, concerned)) return -1;
    }
#endif
#ifdef SYS_getdents64
    if (number == SYS_getdents64 && fails(SystemCall::Read, concerns_fd(static_cast<int>(a[0])))) return -1;
#endif
    return real_syscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

int unlink(const char* path) {
    REAL(unlink);
    return pass(real_unlink, SystemCall::Unlink, concerns(AT_FDCWD, path), path);
}

int unlinkat(int at, const char* path, int flags) {
    REAL(unlinkat);
    return pass(real_unlinkat, SystemCall::Unlink, concerns(at, path), at, path, flags);
}

int mkdir(const char* path, mode_t mode) {
    REAL(mkdir);
    return pass(real_mkdir, SystemCall::Mkdir, concerns(AT_FDCWD, path), path, mode);
}

int mkdirat(int at, const char* path, mode_t mode) {
    REAL(mkdirat);
    return pass(real_mkdirat, SystemCall::Mkdir, concerns(at, path), at, path, mode);
}

int rmdir(const char* path) {
    REAL(rmdir);
    return pass(real_rmdir, SystemCall::Rmdir, concerns(AT_FDCWD, path), path);
}

DIR* opendir(const char* path) {
    REAL(opendir);
    const bool concerned = concerns(AT_FDCWD, path);
    DIR* folder = pass(real_opendir, SystemCall::Opendir, concerned, path);
    if (folder && concerned) watch(dirfd(folder), true);
    return folder;
}

DIR* fdopendir(int fd) {
    REAL(fdopendir);
    return pass(real_fdopendir, SystemCall::Opendir, concerns_fd(fd), fd);
}

int closedir(DIR* folder) {
    REAL(closedir);
    watch(dirfd(folder), false);
    return real_closedir(folder);
}

int stat(const char* path, struct stat* status) {
    REAL(stat);
    return pass(real_stat, SystemCall::Stat, concerns(AT_FDCWD, path), path, status);
}

int stat64(const char* path, struct stat64* status) {
    REAL(stat64);
    return pass(real_stat64, SystemCall::Stat, concerns(AT_FDCWD, path), path, status);
}

int lstat(const char* path, struct stat* status) {
    REAL(lstat);
    return pass(real_lstat, SystemCall::Stat, concerns(AT_FDCWD, path), path, status);
}

int lstat64(const char* path, struct stat64* status) {
    REAL(lstat64);
    return pass(real_lstat64, SystemCall::Stat, concerns(AT_FDCWD, path), path, status);
}

int fstat(int fd, struct stat* status) {
    REAL(fstat);
    return pass(real_fstat, SystemCall::Stat, concerns_fd(fd), fd, status);
}

int fstat64(int fd, struct stat64* status) {
    REAL(fstat64);
    return pass(real_fstat64, SystemCall::Stat, concerns_fd(fd), fd, status);
}

int fstatat(int at, const char* path, struct stat* status, int flags) {
    REAL(fstatat);
    return pass(real_fstatat, SystemCall::Stat, concerns(at, path), at, path, status, flags);
}

int fstatat64(int at, const char* path, struct stat64* status, int flags) {
    REAL(fstatat64);
    return pass(real_fstatat64, SystemCall::Stat, concerns(at, path), at, path, status, flags);
}

int link(const char* from, const char* to) {
    REAL(link);
    return pass(real_link, SystemCall::Link, concerns(AT_FDCWD, from) || concerns(AT_FDCWD, to), from, to);
}

int linkat(int from_at, const char* from, int to_at, const char* to, int flags) {
    REAL(linkat);
    return pass(real_linkat, SystemCall::Link, concerns(from_at, from) || concerns(to_at, to), from_at, from, to_at,
                to, flags);
}

int symlink(const char* target, const char* path) {
    REAL(symlink);
    return pass(real_symlink, SystemCall::Link, concerns(AT_FDCWD, path), target, path);
}

int symlinkat(const char* target, int at, const char* path) {
    REAL(symlinkat);
    return pass(real_symlinkat, SystemCall::Link, concerns(at, path), target, at, path);
}

int flock(int fd, int operation) {
    REAL(flock);
    return pass(real_flock, SystemCall::Flock, concerns_fd(fd), fd, operation);
}

}  // extern "C"
#else
// A static program on musl: replacing the library's functions would leave nothing to hand the
// calls on to, so they stay the library's own and nothing is counted or failed.
bool calls_can_fail() { return false; }
#endif
