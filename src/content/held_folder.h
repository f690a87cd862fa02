#pragma once
// The folders a file operation acts in, held open from the question to the act. The operation
// works relative to them: a folder renamed or replaced meanwhile (by a link or another folder) is
// never entered by its name again, and an entry is acted on only while it is still the one the
// user was asked about. Plain folder descriptors only (no O_PATH), as the console's kernel has.
#include <sys/types.h>

#include <optional>
#include <string>

// What an entry is, a link not followed: its type and its identity on its file system, and when
// its status last changed. A file removed and another made under its name often gets the same
// inode number again; the other one's status changed later.
struct EntryIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t type = 0;  // the S_IFMT bits of its mode
    long long changed_seconds = 0;
    long changed_nanoseconds = 0;
    bool operator==(const EntryIdentity&) const = default;
};

// Whether the two are one entry, whatever happened to it since.
inline bool same_entry(const EntryIdentity& a, const EntryIdentity& b) {
    return a.device == b.device && a.inode == b.inode;
}

// The identity of the entry a stat call described.
EntryIdentity identity_of(const struct stat& status);
// The identity of the entry name in the folder fd, or nothing when it is not there.
std::optional<EntryIdentity> entry_identity(int fd, const std::string& name);

class HeldFolder {
public:
    HeldFolder() = default;
    // Opens the folder at path; is_open() tells whether it did, error() why not.
    explicit HeldFolder(const std::string& path);
    // Opens the folder name inside parent, a link not followed.
    HeldFolder(const HeldFolder& parent, const std::string& name);
    ~HeldFolder();
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder& operator=(HeldFolder&& other) noexcept;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    int error() const { return error_; }
    // The path it was opened by, as the question names it.
    const std::string& path() const { return path_; }
    // The entry name in it, or nothing.
    std::optional<EntryIdentity> entry(const std::string& name) const { return entry_identity(fd_, name); }
    // Why the path no longer leads to this folder (renamed, removed, or replaced by a link or
    // another folder), for a message; nothing while it does.
    std::optional<std::string> replaced() const;

private:
    HeldFolder(int at, const std::string& name, const std::string& path, int flags);
    int fd_ = -1;
    int error_ = 0;
    std::string path_;
    EntryIdentity self_;
};

// The path of name in the folder at folder, with one "/" between them.
std::string path_in(const std::string& folder, const std::string& name);
