// The log and the standard output stream in one file, as a console's start script gives them
// (2>&1): each case runs in a child process of its own, which takes over both streams.
#include "config/log.h"
#include "support/test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs writes in a child whose stdout and stderr are one file, then returns the file's lines.
std::vector<std::string> lines_of_one_file(const TempDir& dir, const std::function<void()>& writes) {
    const std::string path = dir / "both.log";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDOUT_FILENO);
        dup2(file, STDERR_FILENO);
        close(file);
        buffer_log();
        writes();
        std::exit(0);  // the exit hands on what is held, as the front-end's does
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) || WIFSIGNALED(status));
    std::vector<std::string> lines;
    std::istringstream text(read_file(path));
    for (std::string line; std::getline(text, line);) {
        // Under an emulator (the ARM builds' tests) the emulator itself may report the crash.
        if (line.rfind("qemu: ", 0) == 0) continue;
        lines.push_back(line);
    }
    return lines;
}

const std::string kClock = "CPU clock: not a GP2X build, /dev/mem is left alone";

// glibc lets the log take over the standard streams and hand on whole lines; musl's (the console
// build's) stay the C library's own, the log held in the standard error stream, and an output line
// hands on all the log holds first, an unended line too.
#ifdef __GLIBC__
constexpr bool kWholeLines = true;
#else
constexpr bool kWholeLines = false;
#endif

TEST(Log, WithBothStreamsInOneFileEveryLineIsWholeAndInOrder) {
    TempDir dir;
    // More than the log's buffer before the output's line, and a log line open while it comes.
    const std::vector<std::string> lines = lines_of_one_file(dir, [] {
        for (int i = 0; i < 3000; ++i) std::fprintf(stderr, "*** x: 64 y: 64 - w ratio: 0.750000 line %d\n", i);
        std::fprintf(stderr, "Init Font...");
        std::puts(kClock.c_str());
        std::fprintf(stderr, "...Success\n");
        std::printf("error: could not parse conf_quillmate.xml\n");
        std::fprintf(stderr, "Entering Main Loop:\n");
        flush_log();
        std::fprintf(stderr, "*** DIALOG MAIN LOOP:");
    });
    ASSERT_EQ(lines.size(), 3005u);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(lines[static_cast<std::size_t>(i)], "*** x: 64 y: 64 - w ratio: 0.750000 line " + std::to_string(i));
    std::size_t next = 3000;
    if (kWholeLines) {
        EXPECT_EQ(lines[next++], kClock);
        EXPECT_EQ(lines[next++], "Init Font......Success") << "the open line waited for its end";
    } else {
        EXPECT_EQ(lines[next++], "Init Font..." + kClock) << "the output comes where it was written";
        EXPECT_EQ(lines[next++], "...Success");
    }
    EXPECT_EQ(lines[next++], "error: could not parse conf_quillmate.xml");
    EXPECT_EQ(lines[next++], "Entering Main Loop:");
    EXPECT_EQ(lines[next++], "*** DIALOG MAIN LOOP:") << "the exit hands on an unended line too";
}

// Text composed in place goes into the same held lines as formatted text: interleaved with both
// streams it keeps its order, a piece larger than the log's buffer arrives whole, and numbers are
// written as %d writes them.
TEST(Log, ComposedTextStandsInOrderWithFormattedLinesAndTheOutput) {
    TempDir dir;
    const std::string long_name(100 * 1024, 'n');
    const std::vector<std::string> lines = lines_of_one_file(dir, [&long_name] {
        LogText text;
        for (int i = 0; i < 3000; ++i) {
            std::fprintf(stderr, "*** %d\n", i);
            text << "Freeing: thismenu.content[" << i << "].filename = f.gpe...";
            text.write();
            std::fprintf(stderr, "..free\n");
        }
        text << "Freeing: ";
        text.write();
        std::puts(kClock.c_str());
        text << "x" << 0 << " " << -7 << " " << INT_MIN << " " << INT_MAX << "\n" << long_name << "\n";
        text.write();
        log_bytes("end\n", 4);
    });
    ASSERT_EQ(lines.size(), 6004u);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(lines[2 * static_cast<std::size_t>(i)], "*** " + std::to_string(i));
        ASSERT_EQ(lines[2 * static_cast<std::size_t>(i) + 1],
                  "Freeing: thismenu.content[" + std::to_string(i) + "].filename = f.gpe.....free");
    }
    if (kWholeLines) {
        EXPECT_EQ(lines[6000], kClock) << "the unended log line waits for its end";
        EXPECT_EQ(lines[6001], "Freeing: x0 -7 -2147483648 2147483647");
    } else {
        EXPECT_EQ(lines[6000], "Freeing: " + kClock) << "the output comes where it was written";
        EXPECT_EQ(lines[6001], "x0 -7 -2147483648 2147483647");
    }
    EXPECT_EQ(lines[6002], long_name);
    EXPECT_EQ(lines[6003], "end");
}

// What a pass flushed is in the file even when the process then dies without a word.
TEST(Log, ACrashLosesOnlyWhatCameAfterTheLastFlush) {
    TempDir dir;
    const std::vector<std::string> lines = lines_of_one_file(dir, [] {
        std::fprintf(stderr, "pass 1\n");
        flush_log();
        std::fprintf(stderr, "pass 2\n");
        std::signal(SIGABRT, SIG_DFL);
        std::abort();
    });
    EXPECT_EQ(lines, std::vector<std::string>{"pass 1"});
}

// The log's lines wait in its buffer until a flush hands them on together, formatted or composed:
// a listing's twenty thousand lines cost a few writes, not one each.
TEST(Log, LinesWaitForTheFlushAndGoTogether) {
    TempDir dir;
    const std::vector<std::string> lines = lines_of_one_file(dir, [] {
        for (int i = 0; i < 1000; ++i) std::fprintf(stderr, "*** %d\n", i);
        LogText text;
        text << "Freeing: thismenu.content[" << 0 << "].thumbnail.....free\n";
        text.write();
        log_bytes("...Finished Rendering Contents\n", 31);
        struct stat status {};
        const long long before = fstat(STDERR_FILENO, &status) == 0 ? status.st_size : -1;
        flush_log();
        std::fprintf(stderr, "before the flush: %lld bytes\n", before);
    });
    ASSERT_EQ(lines.size(), 1003u);
    EXPECT_EQ(lines[999], "*** 999");
    EXPECT_EQ(lines[1000], "Freeing: thismenu.content[0].thumbnail.....free");
    EXPECT_EQ(lines[1001], "...Finished Rendering Contents");
    EXPECT_EQ(lines[1002], "before the flush: 0 bytes");
}

}  // namespace
