#include "content/copy_folder.h"

#include "content/utility.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

// Six letters or digits, different from attempt to attempt and from process to process.
std::string random_suffix(unsigned attempt) {
    constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long mixed = static_cast<unsigned long long>(now.tv_nsec) ^
                               (static_cast<unsigned long long>(now.tv_sec) << 20) ^
                               (static_cast<unsigned long long>(getpid()) << 40) ^ ((attempt + 1) * 2654435761ull);
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
        mixed = mixed * 6364136223846793005ull + 1442695040888963407ull;
        suffix += kLetters[(mixed >> 33) % (sizeof kLetters - 1)];
    }
    return suffix;
}

// Whether the folder fd is still what the folder holds under name.
bool still_at(int parent, const std::string& name, int fd) {
    struct stat held {};
    const std::optional<EntryIdentity> there = entry_identity(parent, name);
    return fstat(fd, &held) == 0 && there && there->device == held.st_dev && there->inode == held.st_ino;
}

// rm takes the folder away, run inside the parent folder held; true when it is gone.
bool remove_in(int parent, const std::string& name) {
    run_utility({"rm", "-r", "-f", "--", name}, parent);
    return !entry_identity(parent, name);
}

}  // namespace

CopyFolder::CopyFolder(const HeldFolder& destination) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name_ = std::string(kCopyFolderPrefix) + random_suffix(static_cast<unsigned>(attempt));
        if (mkdirat(destination.fd(), name_.c_str(), 0700) == 0) break;
        error_ = errno;
        name_.clear();
        if (error_ != EEXIST) return;
    }
    if (name_.empty()) return;
    folder_ = HeldFolder(destination, name_);
    const int marker = folder_.is_open()
                           ? openat(folder_.fd(), kCopyMarker, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                           : -1;
    if (marker < 0 || flock(marker, LOCK_EX | LOCK_NB) != 0) {
        error_ = folder_.is_open() ? errno : folder_.error();
        if (marker >= 0) close(marker);
        if (folder_.is_open()) unlinkat(folder_.fd(), kCopyMarker, 0);
        unlinkat(destination.fd(), name_.c_str(), AT_REMOVEDIR);
        return;
    }
    marker_ = marker;
}

CopyFolder::~CopyFolder() {
    if (marker_ >= 0) close(marker_);
}

void CopyFolder::finish(const HeldFolder& destination) {
    unlinkat(folder_.fd(), kCopyMarker, 0);
    if (still_at(destination.fd(), name_, folder_.fd())) unlinkat(destination.fd(), name_.c_str(), AT_REMOVEDIR);
}

bool CopyFolder::remove(const HeldFolder& destination) {
    // Only while the name still leads to the folder made here: nothing else is removed.
    if (!still_at(destination.fd(), name_, folder_.fd())) return false;
    return remove_in(destination.fd(), name_);
}

bool copy_folder_name(std::string_view name) {
    return name.size() > kCopyFolderPrefix.size() && name.compare(0, kCopyFolderPrefix.size(), kCopyFolderPrefix) == 0;
}

bool remove_leftover_copy(int fd, const std::string& path, const std::string& name) {
    if (!copy_folder_name(name)) return false;
    const int folder = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    // A marker that is no regular file (a FIFO would hold the open) is none of ours.
    const int marker = openat(folder, kCopyMarker, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    const bool ours = marker >= 0 && fstat(marker, &status) == 0 && S_ISREG(status.st_mode);
    // The lock is taken while a front-end that made the folder is alive: the copy is still running.
    const bool abandoned = ours && flock(marker, LOCK_EX | LOCK_NB) == 0;
    bool removed = false;
    if (abandoned && still_at(fd, name, folder)) {
        removed = remove_in(fd, name);
        if (removed)
            std::fprintf(stderr, "*** REMOVED THE LEFTOVER OF AN UNFINISHED COPY: %s\n", path_in(path, name).c_str());
        else
            std::fprintf(stderr, "*** ERROR - the leftover of an unfinished copy %s could not be removed\n",
                         path_in(path, name).c_str());
    }
    if (marker >= 0) close(marker);
    close(folder);
    return removed;
}
