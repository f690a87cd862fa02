#pragma once
// A folder's entries read from the kernel in large pieces (getdents64). The C library's readdir
// allocates a stream for each folder and, on musl (the console program's), reads 2 KB at a time:
// a scan of a hundred folders made a hundred allocations the allocator handed back to the system
// one by one. A reader here keeps one buffer for every folder it reads.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

class FolderEntryReader {
public:
    // Hands each entry of the folder open as fd, from where its descriptor stands, to
    // visit(name, type) in the order readdir would give them: the name without its NUL (the bytes
    // behind the view end with one), the type as readdir's d_type (DT_UNKNOWN where the file
    // system gives none). False when a read failed, with errno set; the entries before it were
    // handed on.
    template <typename Visit>
    bool read(int fd, Visit visit) {
        for (;;) {
            const long got = next(fd);
            if (got < 0) return false;
            if (got == 0) return true;
            for (long at = 0; at < got;) {
                const char* record = buffer_.data() + at;
                std::uint16_t length = 0;
                std::memcpy(&length, record + kLengthAt, sizeof length);
                if (length <= kNameAt || at + length > got) {  // no record of the kernel's
                    errno = EIO;
                    return false;
                }
                const std::size_t room = length - kNameAt;
                visit(std::string_view(record + kNameAt, strnlen(record + kNameAt, room)),
                      static_cast<unsigned char>(record[kTypeAt]));
                at += length;
            }
        }
    }

    // How many bytes one read asks for.
    static constexpr std::size_t kBufferBytes = 32 * 1024;

private:
    // The kernel's record: inode (8 bytes), offset (8), the record's length (2), type (1), name.
    static constexpr std::size_t kLengthAt = 16;
    static constexpr std::size_t kTypeAt = 18;
    static constexpr std::size_t kNameAt = 19;
    // One read of records into the buffer: the bytes read, 0 at the folder's end, -1 on failure.
    long next(int fd);
    std::vector<char> buffer_;
};
