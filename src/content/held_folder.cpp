/*
 * Holds a folder open by descriptor, so that work relative to it stays with that folder even when
 * its path comes to name another. Opening records either the descriptor and the folder's identity
 * or an errno value. replaced() later looks the path up afresh and compares identities.
 */
#include "content/held_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

EntryIdentity identity_of(const struct stat& status) {
    return EntryIdentity{status.st_dev, status.st_ino, static_cast<mode_t>(status.st_mode & S_IFMT),
                         static_cast<long long>(status.st_ctim.tv_sec), static_cast<long>(status.st_ctim.tv_nsec)};
}

std::optional<EntryIdentity> entry_identity(int fd, const std::string& name) {
    struct stat status {};
    // A symbolic link is identified as itself, not as its target.
    if (fd < 0 || name.empty() || fstatat(fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return identity_of(status);
}

HeldFolder::HeldFolder(const std::string& path) : HeldFolder(AT_FDCWD, path, path, 0) {}

// O_NOFOLLOW makes a link in the name's place fail to open; a parent that is not open gives EBADF.
HeldFolder::HeldFolder(const HeldFolder& parent, const std::string& name)
    : HeldFolder(parent.fd_ < 0 ? -1 : parent.fd_, name, path_in(parent.path_, name), O_NOFOLLOW) {}

HeldFolder::HeldFolder(int at, const std::string& name, const std::string& path, int flags) : path_(path) {
    // Only -1 means no parent: AT_FDCWD is negative too, so a test for < 0 would refuse every
    // plain path.
    if (at == -1) {
        error_ = EBADF;
        return;
    }
    fd_ = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    struct stat status {};
    if (fstat(fd_, &status) != 0) {
        // Taken before close, which may change errno.
        error_ = errno;
        close(fd_);
        fd_ = -1;
        return;
    }
    self_ = identity_of(status);
}

HeldFolder::~HeldFolder() {
    if (fd_ >= 0) close(fd_);
}

// The source is left with -1, so its destructor does not close the descriptor taken over.
HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), path_(std::move(other.path_)), self_(other.self_) {}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
        path_ = std::move(other.path_);
        self_ = other.self_;
    }
    return *this;
}

std::optional<std::string> HeldFolder::replaced() const {
    // The path may pass through links the user saw: what counts is the folder it leads to.
    struct stat now {};
    // A path that can no longer be looked up counts as replaced, as does a folder that never
    // opened.
    if (fd_ >= 0 && stat(path_.c_str(), &now) == 0 && same_entry(identity_of(now), self_)) return std::nullopt;
    return "the folder " + path_ + "\n was moved or replaced meanwhile.";
}

std::string path_in(const std::string& folder, const std::string& name) {
    // "/" and "a" give "/a", not "//a".
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}
