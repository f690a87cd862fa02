#include "config/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {
constexpr std::size_t kLogBuffer = 64 * 1024;
int saved_log = -1;
}

void buffer_log() { std::setvbuf(stderr, nullptr, _IOFBF, kLogBuffer); }

void flush_log() { std::fflush(stderr); }

void mute_log() {
    if (saved_log >= 0) return;
    std::fflush(stderr);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved_log = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_log >= 0) dup2(null, STDERR_FILENO);
    close(null);
}

void unmute_log() {
    if (saved_log < 0) return;
    std::fflush(stderr);
    dup2(saved_log, STDERR_FILENO);
    close(saved_log);
    saved_log = -1;
}
