#include "config/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kLogBuffer = 64 * 1024;

// The log's bytes not yet written: whole lines, then maybe the start of a line not yet ended.
char held[kLogBuffer];
std::size_t held_size = 0;
// Set by the last flush at exit: whatever is written after it goes straight on.
bool exited = false;
// The log itself while mute_log holds it (-1: not muted).
int saved_log = -1;
// The standard error stream buffer_log made: while stderr is that stream, bytes may go straight
// into the held lines.
FILE* log_stream = nullptr;

void write_log_bytes(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // a log that cannot be written is no reason to stop
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Hands on the held lines that are whole; the start of an unended line stays held.
void write_whole_lines() {
    const void* last = held_size ? memrchr(held, '\n', held_size) : nullptr;
    if (!last) return;
    const std::size_t whole = static_cast<std::size_t>(static_cast<const char*>(last) - held) + 1;
    write_log_bytes(STDERR_FILENO, held, whole);
    std::memmove(held, held + whole, held_size - whole);
    held_size -= whole;
}

void write_held() {
    write_log_bytes(STDERR_FILENO, held, held_size);
    held_size = 0;
}

ssize_t log_write(void*, const char* data, std::size_t size) {
    if (exited) {
        write_log_bytes(STDERR_FILENO, data, size);
        return static_cast<ssize_t>(size);
    }
    if (held_size + size > kLogBuffer) write_whole_lines();
    // A line longer than the buffer is handed on in pieces.
    if (held_size + size > kLogBuffer) write_held();
    if (size > kLogBuffer) {
        write_log_bytes(STDERR_FILENO, data, size);
    } else {
        std::memcpy(held + held_size, data, size);
        held_size += size;
    }
    return static_cast<ssize_t>(size);
}

// The standard output stream is line buffered, so a line comes here whole; the log's whole lines
// before it go first.
ssize_t output_write(void*, const char* data, std::size_t size) {
    write_whole_lines();
    write_log_bytes(STDOUT_FILENO, data, size);
    return static_cast<ssize_t>(size);
}

// Points the standard streams at the log's own. glibc lets them be assigned; musl's (the console
// build's) are constants, and there the C library's own standard error stream holds the log's
// bytes instead, in the log's block (see below).
bool take_standard_streams(FILE* log, FILE* output) {
#ifdef __GLIBC__
    stderr = log;
    stdout = output;
    return true;
#else
    (void)log;
    (void)output;
    return false;
#endif
}

void flush_at_exit() {
    flush_log();
    exited = true;
}

#ifdef QUILLMATE_STDIO_HOOK
// Where the standard streams cannot be taken (musl), the standard error stream holds the log's
// bytes in the log's block, fully buffered, and every write of the standard output stream first
// hands on what it holds (the hook below): without it a listing's lines would cost a system
// call each. Set once by buffer_log.
bool standard_error_held = false;

void hold_standard_error() {
    std::fflush(stderr);
    if (std::setvbuf(stderr, held, _IOFBF, sizeof held) != 0) return;
    standard_error_held = true;  // musl's exit hands on what it holds, as any stream's
}
#endif

}  // namespace

#ifdef QUILLMATE_STDIO_HOOK
// musl hands the standard output stream's bytes to __stdout_write, which the console program
// takes from here in place of the C library's own (a static link takes the first definition):
// the output's lines go after the log's held bytes, so that with both streams in one file the
// lines stand in the order written (a log line still open when an output line comes is split by
// it). musl's own also tells whether the stream is a terminal, to buffer it fully where it is
// not; buffer_log makes the stream line buffered anyway. __stdio_write is musl's writer of every
// stream.
extern "C" std::size_t __stdio_write(FILE* stream, const unsigned char* data, std::size_t size);
extern "C" std::size_t __stdout_write(FILE* stream, const unsigned char* data, std::size_t size) {
    if (standard_error_held) std::fflush(stderr);
    return __stdio_write(stream, data, size);
}
#endif

void buffer_log() {
    static bool buffered = false;
    if (buffered) return;
    FILE* log = fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, log_write, nullptr, nullptr});
    FILE* output = fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, output_write, nullptr, nullptr});
    if (!log || !output) {
        if (log) std::fclose(log);
        if (output) std::fclose(output);
        // Without the streams of its own the log stays as the C library writes it, unbuffered.
        return;
    }
    // The log holds its bytes itself; the output hands each line on once it is ended.
    std::setvbuf(log, nullptr, _IONBF, 0);
    std::setvbuf(output, nullptr, _IOLBF, BUFSIZ);
    std::fflush(stdout);
    std::fflush(stderr);
    if (!take_standard_streams(log, output)) {
        std::fclose(log);
        std::fclose(output);
        std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
#ifdef QUILLMATE_STDIO_HOOK
        hold_standard_error();
#endif
        buffered = true;
        return;
    }
    buffered = true;
    log_stream = log;
    std::atexit(flush_at_exit);
}

void flush_log() {
    std::fflush(stdout);
#ifdef QUILLMATE_STDIO_HOOK
    if (standard_error_held) {
        std::fflush(stderr);
        return;
    }
#endif
    write_held();
}

void log_bytes(const char* data, std::size_t size) {
    if (stderr == log_stream && log_stream) log_write(nullptr, data, size);
    else std::fwrite(data, 1, size, stderr);
}

LogText& LogText::operator<<(int number) {
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    return *this << std::string_view(digits, static_cast<std::size_t>(end.ptr - digits));
}

void mute_log() {
    if (saved_log >= 0) return;
    flush_log();
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved_log = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_log >= 0) dup2(null, STDERR_FILENO);
    close(null);
}

void unmute_log() {
    if (saved_log < 0) return;
    flush_log();  // what was held while muted goes where the muted log went
    dup2(saved_log, STDERR_FILENO);
    close(saved_log);
    saved_log = -1;
}
