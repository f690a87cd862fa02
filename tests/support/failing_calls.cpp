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

void watch(int fd, bool on) {
    if (fd >= 0 && fd < kWatchedMax) state().watched[fd] = on;
}

// Whether a path, taken from the folder descriptor at (AT_FDCWD: the working directory), lies in
// the watched folder.
bool concerns(int at, const char* path) {
    if (!state().counting || !path) return false;
    if (path[0] == '/') return under_folder(path);
    if (at != AT_FDCWD) return is_watched(at);
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) && under_folder(cwd);
}

bool concerns_fd(int fd) { return state().counting && is_watched(fd); }

// Counts a call that concerns the folder; true when it is the one to fail (errno is then set).
bool fails(SystemCall call, bool concerned) {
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

mode_t mode_of(int flags, va_list arguments) {
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) return static_cast<mode_t>(va_arg(arguments, int));
    return 0;
}

int after_open(int fd, bool concerned) {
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

// The replaced functions. Each counts the call when it concerns the watched folder, fails it when
// it is the armed one, and otherwise hands it to the next definition (the sanitizer's or libc's).
extern "C" {

int open(const char* path, int flags, ...) {
    REAL(open);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    const bool concerned = concerns(AT_FDCWD, path);
    if (fails(SystemCall::Open, concerned)) return -1;
    return after_open(real_open(path, flags, mode), concerned);
}

int open64(const char* path, int flags, ...) {
    REAL(open64);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    const bool concerned = concerns(AT_FDCWD, path);
    if (fails(SystemCall::Open, concerned)) return -1;
    return after_open(real_open64(path, flags, mode), concerned);
}

int openat(int at, const char* path, int flags, ...) {
    REAL(openat);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    const bool concerned = concerns(at, path);
    if (fails(SystemCall::Open, concerned)) return -1;
    return after_open(real_openat(at, path, flags, mode), concerned);
}

int openat64(int at, const char* path, int flags, ...) {
    REAL(openat64);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    const bool concerned = concerns(at, path);
    if (fails(SystemCall::Open, concerned)) return -1;
    return after_open(real_openat64(at, path, flags, mode), concerned);
}

ssize_t read(int fd, void* buffer, size_t size) {
    REAL(read);
    if (fails(SystemCall::Read, concerns_fd(fd))) return -1;
    return real_read(fd, buffer, size);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    REAL(pread);
    if (fails(SystemCall::Read, concerns_fd(fd))) return -1;
    return real_pread(fd, buffer, size, offset);
}

ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) {
    REAL(pread64);
    if (fails(SystemCall::Read, concerns_fd(fd))) return -1;
    return real_pread64(fd, buffer, size, offset);
}

ssize_t write(int fd, const void* buffer, size_t size) {
    REAL(write);
    if (fails(SystemCall::Write, concerns_fd(fd))) return -1;
    return real_write(fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
    REAL(pwrite);
    if (fails(SystemCall::Write, concerns_fd(fd))) return -1;
    return real_pwrite(fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset) {
    REAL(pwrite64);
    if (fails(SystemCall::Write, concerns_fd(fd))) return -1;
    return real_pwrite64(fd, buffer, size, offset);
}

int fsync(int fd) {
    REAL(fsync);
    if (fails(SystemCall::Fsync, concerns_fd(fd))) return -1;
    return real_fsync(fd);
}

int fdatasync(int fd) {
    REAL(fdatasync);
    if (fails(SystemCall::Fsync, concerns_fd(fd))) return -1;
    return real_fdatasync(fd);
}

int close(int fd) {
    REAL(close);
    const bool concerned = concerns_fd(fd);
    watch(fd, false);
    const bool failing = fails(SystemCall::Close, concerned);
    const int result = real_close(fd);
    if (failing) {
        // The descriptor is gone all the same, as after a failed close on Linux.
        errno = state().error;
        return -1;
    }
    return result;
}

int rename(const char* from, const char* to) {
    REAL(rename);
    if (fails(SystemCall::Rename, concerns(AT_FDCWD, from) || concerns(AT_FDCWD, to))) return -1;
    return real_rename(from, to);
}

int renameat(int from_at, const char* from, int to_at, const char* to) {
    REAL(renameat);
    if (fails(SystemCall::Rename, concerns(from_at, from) || concerns(to_at, to))) return -1;
    return real_renameat(from_at, from, to_at, to);
}

int renameat2(int from_at, const char* from, int to_at, const char* to, unsigned int flags) {
    REAL(renameat2);
    if (fails(SystemCall::Rename, concerns(from_at, from) || concerns(to_at, to))) return -1;
    return real_renameat2(from_at, from, to_at, to, flags);
}

int unlink(const char* path) {
    REAL(unlink);
    if (fails(SystemCall::Unlink, concerns(AT_FDCWD, path))) return -1;
    return real_unlink(path);
}

int unlinkat(int at, const char* path, int flags) {
    REAL(unlinkat);
    if (fails(SystemCall::Unlink, concerns(at, path))) return -1;
    return real_unlinkat(at, path, flags);
}

int mkdir(const char* path, mode_t mode) {
    REAL(mkdir);
    if (fails(SystemCall::Mkdir, concerns(AT_FDCWD, path))) return -1;
    return real_mkdir(path, mode);
}

int mkdirat(int at, const char* path, mode_t mode) {
    REAL(mkdirat);
    if (fails(SystemCall::Mkdir, concerns(at, path))) return -1;
    return real_mkdirat(at, path, mode);
}

int rmdir(const char* path) {
    REAL(rmdir);
    if (fails(SystemCall::Rmdir, concerns(AT_FDCWD, path))) return -1;
    return real_rmdir(path);
}

DIR* opendir(const char* path) {
    REAL(opendir);
    const bool concerned = concerns(AT_FDCWD, path);
    if (fails(SystemCall::Opendir, concerned)) return nullptr;
    DIR* folder = real_opendir(path);
    if (folder && concerned) watch(dirfd(folder), true);
    return folder;
}

DIR* fdopendir(int fd) {
    REAL(fdopendir);
    if (fails(SystemCall::Opendir, concerns_fd(fd))) return nullptr;
    return real_fdopendir(fd);
}

int closedir(DIR* folder) {
    REAL(closedir);
    watch(dirfd(folder), false);
    return real_closedir(folder);
}

int stat(const char* path, struct stat* status) {
    REAL(stat);
    if (fails(SystemCall::Stat, concerns(AT_FDCWD, path))) return -1;
    return real_stat(path, status);
}

int stat64(const char* path, struct stat64* status) {
    REAL(stat64);
    if (fails(SystemCall::Stat, concerns(AT_FDCWD, path))) return -1;
    return real_stat64(path, status);
}

int lstat(const char* path, struct stat* status) {
    REAL(lstat);
    if (fails(SystemCall::Stat, concerns(AT_FDCWD, path))) return -1;
    return real_lstat(path, status);
}

int lstat64(const char* path, struct stat64* status) {
    REAL(lstat64);
    if (fails(SystemCall::Stat, concerns(AT_FDCWD, path))) return -1;
    return real_lstat64(path, status);
}

int fstat(int fd, struct stat* status) {
    REAL(fstat);
    if (fails(SystemCall::Stat, concerns_fd(fd))) return -1;
    return real_fstat(fd, status);
}

int fstat64(int fd, struct stat64* status) {
    REAL(fstat64);
    if (fails(SystemCall::Stat, concerns_fd(fd))) return -1;
    return real_fstat64(fd, status);
}

int fstatat(int at, const char* path, struct stat* status, int flags) {
    REAL(fstatat);
    if (fails(SystemCall::Stat, concerns(at, path))) return -1;
    return real_fstatat(at, path, status, flags);
}

int fstatat64(int at, const char* path, struct stat64* status, int flags) {
    REAL(fstatat64);
    if (fails(SystemCall::Stat, concerns(at, path))) return -1;
    return real_fstatat64(at, path, status, flags);
}

int link(const char* from, const char* to) {
    REAL(link);
    if (fails(SystemCall::Link, concerns(AT_FDCWD, from) || concerns(AT_FDCWD, to))) return -1;
    return real_link(from, to);
}

int linkat(int from_at, const char* from, int to_at, const char* to, int flags) {
    REAL(linkat);
    if (fails(SystemCall::Link, concerns(from_at, from) || concerns(to_at, to))) return -1;
    return real_linkat(from_at, from, to_at, to, flags);
}

int symlink(const char* target, const char* path) {
    REAL(symlink);
    if (fails(SystemCall::Link, concerns(AT_FDCWD, path))) return -1;
    return real_symlink(target, path);
}

int symlinkat(const char* target, int at, const char* path) {
    REAL(symlinkat);
    if (fails(SystemCall::Link, concerns(at, path))) return -1;
    return real_symlinkat(target, at, path);
}

int flock(int fd, int operation) {
    REAL(flock);
    if (fails(SystemCall::Flock, concerns_fd(fd))) return -1;
    return real_flock(fd, operation);
}

}  // extern "C"
