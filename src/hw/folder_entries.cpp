/*
 * Fills one reused buffer with raw directory records, allocating it on first use and retrying
 * interrupted reads.
 */
#include "hw/folder_entries.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

long FolderEntryReader::next(int fd) {
    if (buffer_.empty()) buffer_.resize(kBufferBytes);
    for (;;) {
        const long got = syscall(SYS_getdents64, fd, buffer_.data(), buffer_.size());
        if (got >= 0 || errno != EINTR) return got;
    }
}
