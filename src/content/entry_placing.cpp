#include "content/entry_placing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// renameat2's RENAME_NOREPLACE, called directly: C libraries older than the call lack its wrapper.
int rename_no_replace(int from_dir, const std::string& from, int to_dir, const std::string& to) {
#ifdef SYS_renameat2
    constexpr unsigned kNoReplace = 1;
    if (syscall(SYS_renameat2, from_dir, from.c_str(), to_dir, to.c_str(), kNoReplace) == 0) return 0;
    return errno;
#else
    (void)from_dir;
    (void)from;
    (void)to_dir;
    (void)to;
    return ENOSYS;
#endif
}

bool same_entry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Without renameat2 the name is taken first, atomically, by an entry of our own (a hard link of
// the entry itself where the file system has them, else an empty folder or file) that rename then
// replaces: what someone else made under the name makes the claim fail, never the rename replace it.
int place_by_claiming(int from_dir, const std::string& from, int to_dir, const std::string& to) {
    struct stat source {};
    if (fstatat(from_dir, from.c_str(), &source, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    const bool folder = S_ISDIR(source.st_mode);
    if (!folder) {
        if (linkat(from_dir, from.c_str(), to_dir, to.c_str(), 0) == 0) {
            if (unlinkat(from_dir, from.c_str(), 0) == 0) return 0;
            const int error = errno;
            unlinkat(to_dir, to.c_str(), 0);
            return error;
        }
        if (errno == EEXIST || errno == EXDEV || errno == ENOENT || errno == ENOTDIR) return errno;
    }
    if (folder) {
        if (mkdirat(to_dir, to.c_str(), 0700) != 0) return errno;
    } else {
        const int claim = openat(to_dir, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (claim < 0) return errno;
        close(claim);
    }
    struct stat claimed {};
    const bool known = fstatat(to_dir, to.c_str(), &claimed, AT_SYMLINK_NOFOLLOW) == 0;
    if (renameat(from_dir, from.c_str(), to_dir, to.c_str()) == 0) return 0;
    const int error = errno;
    // Only the claim itself is taken away, and only while it is still the one made here.
    struct stat now {};
    if (known && fstatat(to_dir, to.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && same_entry(now, claimed))
        unlinkat(to_dir, to.c_str(), folder ? AT_REMOVEDIR : 0);
    return error;
}

}  // namespace

int place_entry_at(int from_dir, const std::string& from, int to_dir, const std::string& to, Placing how) {
    if (how == Placing::Best) {
        const int error = rename_no_replace(from_dir, from, to_dir, to);
        // EINVAL and ENOSYS: a file system or a kernel without the call; anything else is its answer.
        if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) return error;
    }
    return place_by_claiming(from_dir, from, to_dir, to);
}

int place_entry(const std::string& from, const std::string& to, Placing how) {
    return place_entry_at(AT_FDCWD, from, AT_FDCWD, to, how);
}
