// The front-end's own small files against a storage that fails: every system call that a write or
// a read of one makes fails in its turn, and each time the step ends with a clean error or a whole
// success, and the file on disk is the old one or the new one, never part of either.
#include "config/state_file.h"

#include "support/failing_calls.h"
#include "support/test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class StateFileTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        ASSERT_TRUE(write_state_file(kFile, kOld));
    }

    static constexpr const char* kFile = "state/recent.txt";
    const std::string kOld = "old text\n" + std::string(300, 'o') + "\n";
    const std::string kNew = "new text\n" + std::string(700, 'n') + "\n";
};

// The number of calls of each kind a step makes, counted once with nothing failing.
template <typename Step>
long long calls_of(SystemCall call, const std::string& folder, Step step) {
    FailingCalls counting(folder);
    step();
    return calls_counted(call);
}

TEST_F(StateFileTest, AWriteThatFailsAtAnyCallLeavesTheOldFileOrTheNewOneAndSaysSo) {
    if (!calls_can_fail()) GTEST_SKIP() << kCallsCannotFail;
    for (const int error : {EIO, ENOSPC}) {
        for (const SystemCall call : all_system_calls()) {
            const long long calls = calls_of(
                call, base.path(), [&] { capture_logs([&] { EXPECT_TRUE(write_state_file(kFile, kNew)); }); });
            ASSERT_TRUE(write_state_file(kFile, kOld));
            for (long long nth = 1; nth <= calls; ++nth) {
                SCOPED_TRACE(std::string(call_name(call)) + " #" + std::to_string(nth) + " fails with " +
                             std::strerror(error));
                bool written = false;
                Logs logs;
                {
                    FailingCalls failing(call, nth, error, base.path());
                    logs = capture_logs([&] { written = write_state_file(kFile, kNew); });
                    ASSERT_TRUE(call_failed());
                }
                const std::string now = read_file(base / kFile);
                if (written) {
                    EXPECT_EQ(now, kNew);
                    EXPECT_EQ(logs.err, "");
                } else {
                    EXPECT_EQ(now, kOld) << "the old file is not whole";
                    EXPECT_EQ(logs.err.rfind("*** ERROR - " + (base / kFile) + " not written: ", 0), 0u) << logs.err;
                    EXPECT_EQ(std::count(logs.err.begin(), logs.err.end(), '\n'), 1) << logs.err;
                }
                EXPECT_FALSE(fs::exists(base / "state/recent.txt.new")) << "a temporary file is left behind";
                ASSERT_TRUE(write_state_file(kFile, kOld));
            }
        }
    }
}

// A read error is a failed read, never the end of the file: what was read so far is not the file.
TEST_F(StateFileTest, AReadThatFailsAtAnyCallGivesTheWholeFileOrAFailure) {
    if (!calls_can_fail()) GTEST_SKIP() << kCallsCannotFail;
    for (const SystemCall call : all_system_calls()) {
        const long long calls = calls_of(call, base.path(), [&] { EXPECT_EQ(read_state_file(kFile).text, kOld); });
        for (long long nth = 1; nth <= calls; ++nth) {
            SCOPED_TRACE(std::string(call_name(call)) + " #" + std::to_string(nth) + " fails");
            StateRead read;
            {
                FailingCalls failing(call, nth, EIO, base.path());
                read = read_state_file(kFile);
                ASSERT_TRUE(call_failed());
            }
            if (read.status == StateRead::Read) {
                EXPECT_EQ(read.text, kOld);
            } else {
                EXPECT_EQ(read.status, StateRead::Failed) << "an I/O error is not damage";
                EXPECT_NE(read.reason.find(std::strerror(EIO)), std::string::npos) << read.reason;
                EXPECT_EQ(read.text, "");
            }
            EXPECT_EQ(read_file(base / kFile), kOld);
        }
    }
    // Each step above was seen failing at least once where it reads and opens.
    EXPECT_GT(calls_of(SystemCall::Read, base.path(), [&] { read_state_file(kFile); }), 0);
    EXPECT_GT(calls_of(SystemCall::Open, base.path(), [&] { read_state_file(kFile); }), 0);
}

// The seam itself: only the watched folder's calls are counted, and the armed one fails once.
TEST_F(StateFileTest, TheSeamFailsTheNthCallOfTheWatchedFolderOnce) {
    if (!calls_can_fail()) GTEST_SKIP() << kCallsCannotFail;
    TempDir elsewhere;
    write_file(elsewhere / "x", "x");
    write_file(base / "y", "y");
    {
        FailingCalls failing(SystemCall::Open, 2, EACCES, base.path());
        EXPECT_EQ(read_file(elsewhere / "x"), "x");  // not counted: another folder
        const int first = open((base / "y").c_str(), O_RDONLY);
        EXPECT_GE(first, 0);
        errno = 0;
        EXPECT_EQ(open((base / "y").c_str(), O_RDONLY), -1);
        EXPECT_EQ(errno, EACCES);
        const int third = open((base / "y").c_str(), O_RDONLY);
        EXPECT_GE(third, 0);
        EXPECT_EQ(calls_counted(SystemCall::Open), 3);
        char byte = 0;
        EXPECT_EQ(read(first, &byte, 1), 1);  // a descriptor of the folder's is counted
        EXPECT_EQ(calls_counted(SystemCall::Read), 1);
        close(first);
        close(third);
    }
    const int after = open((base / "y").c_str(), O_RDONLY);
    EXPECT_GE(after, 0) << "the seam lets calls through once let go";
    close(after);
}

}  // namespace
