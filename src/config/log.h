#pragma once
#include <cstddef>
#include <cstring>
#include <string_view>

// The log is the standard error stream; a few messages go to the standard output stream. Both
// are written through the log here once buffer_log has run (start-up): the log's lines are held
// in one buffer, so that a listing of a hundred thousand items costs milliseconds rather than a
// system call a line, and whatever goes to the standard output first hands on every whole line
// held before it. So with both streams in one file (2>&1) every line is whole and the lines stand
// in the order they were written; the start of a log line not yet ended waits for its end.
// flush_log hands on everything held (an unended line too) at least once a pass and at each
// stage of start-up, and before the front-end waits for input in a dialog or the keyboard, runs
// a utility or is replaced by a program; the process's exit does too. A crash loses at most what
// was written since the last of these.
void buffer_log();
void flush_log();
// Adds bytes to the log as fputs to the standard error stream would, without a format to read:
// once buffer_log has run they go into the held lines at once. For the lines a listing writes an
// entry, where formatting would cost more than everything else the entry takes.
void log_bytes(const char* data, std::size_t size);
// Builds log text in place: pieces and decimal numbers appended into a block, handed to the log
// in one piece by write(), or whenever the block is full (a piece larger than the block goes on
// its own). Write it before anything else is logged, so that the lines stand in order.
class LogText {
public:
    LogText() = default;
    LogText(const LogText&) = delete;
    LogText& operator=(const LogText&) = delete;
    LogText& operator<<(std::string_view text) {
        if (text.size() > kRoom - size_) {
            write();
            if (text.size() > kRoom) {
                log_bytes(text.data(), text.size());
                return *this;
            }
        }
        std::memcpy(text_ + size_, text.data(), text.size());
        size_ += text.size();
        return *this;
    }
    LogText& operator<<(int number);
    std::size_t size() const { return size_; }
    // Hands the text on to the log and starts again empty.
    void write() {
        if (size_ > 0) log_bytes(text_, size_);
        size_ = 0;
    }
private:
    static constexpr std::size_t kRoom = 32 * 1024;
    char text_[kRoom];  // in place: composing the log's text allocates nothing that could fail
    std::size_t size_ = 0;
};
// Between the two, nothing reaches the log: a step that repeats what the log already told (the
// listings a resumed start-up lists again) stays out of it. An error of the standard output stream
// still shows.
void mute_log();
void unmute_log();
