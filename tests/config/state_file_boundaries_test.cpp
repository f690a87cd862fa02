// The front-end's own small files at their edges: a file of exactly the size bound, a folder of
// them linked to a sibling of the installation whose name begins with the installation's, and
// writes that fail at each call which their outcome depends on.
#include "config/state_file.h"

#include "support/failing_calls.h"
#include "support/test_support.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class StateFileBoundaries : public SdlTest {};

// Up to the bound a file is read and written whole; a byte more and it is neither.
TEST_F(StateFileBoundaries, AFileOfExactlyTheBoundIsReadAndWrittenAndOneByteMoreIsNot) {
    struct Case {
        std::size_t size;
        bool fits;
    };
    const Case cases[] = {{0, true}, {kStateFileMax - 1, true}, {kStateFileMax, true}, {kStateFileMax + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string text(c.size, 'x');
        write_file(base / "state/recent.txt", text);
        const StateRead read = read_state_file("state/recent.txt");
        if (c.fits) {
            EXPECT_EQ(read.status, StateRead::Read) << read.reason;
            EXPECT_EQ(read.text.size(), c.size);
        } else {
            EXPECT_EQ(read.status, StateRead::Damaged);
            EXPECT_EQ(read.reason, "it is larger than " + std::to_string(kStateFileMax) + " bytes");
        }
        fs::remove(base / "state/recent.txt");
        bool written = false;
        const std::string log = capture_logs([&] { written = write_state_file("state/favourites.txt", text); }).err;
        EXPECT_EQ(written, c.fits) << log;
        if (c.fits) {
            EXPECT_EQ(read_file(base / "state/favourites.txt").size(), c.size);
        } else {
            EXPECT_NE(log.find("not written: larger than"), std::string::npos) << log;
        }
        fs::remove(base / "state/favourites.txt");
    }
    // A smaller bound asked for holds the same way at its edge.
    write_file(base / "state/resume.txt", std::string(10, 'r'));
    EXPECT_EQ(read_state_file("state/resume.txt", 10).status, StateRead::Read);
    EXPECT_EQ(read_state_file("state/resume.txt", 9).status, StateRead::Damaged);
}

// A name that merely begins with the installation's is another folder: "/x/base2" does not lie
// in "/x/base". Folders that do lie in it, or are it, do.
TEST_F(StateFileBoundaries, AFolderWhoseNameBeginsWithTheInstallationsLiesOutsideIt) {
    TempDir outer;
    const std::string installation = outer / "base";
    fs::create_directories(installation + "/inner");
    model.paths.base_dir = installation;
    struct Case {
        const char* target;  // of the link state/, under outer
        bool inside;
    };
    const Case cases[] = {
        {"base2", false}, {"base-other", false}, {"bas", false}, {"base/inner", true}, {"base", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        fs::create_directories(outer / c.target);
        fs::remove(installation + "/state");
        ASSERT_EQ(symlink((outer / c.target).c_str(), (installation + "/state").c_str()), 0);
        EXPECT_EQ(folder_inside_installation(installation + "/state/recent.txt"), c.inside);
        write_file(outer / (std::string(c.target) + "/recent.txt"), "kept\n");
        const StateRead read = read_state_file("state/recent.txt");
        bool written = false;
        const std::string log = capture_logs([&] { written = write_state_file("state/recent.txt", "new\n"); }).err;
        if (c.inside) {
            EXPECT_EQ(read.status, StateRead::Read) << read.reason;
            EXPECT_TRUE(written) << log;
        } else {
            EXPECT_EQ(read.status, StateRead::Damaged);
            EXPECT_EQ(read.reason, "its folder lies outside the installation");
            EXPECT_FALSE(written);
            EXPECT_EQ(read_file(outer / (std::string(c.target) + "/recent.txt")), "kept\n");
        }
        fs::remove(outer / (std::string(c.target) + "/recent.txt"));
    }
    fs::remove(installation + "/state");
}

// The steps a write's outcome rests on, each failing: the text's write, its flush, the close, the
// rename into place. Each is told, with its cause, and leaves the old file and no temporary one.
TEST_F(StateFileBoundaries, EachFailingStepOfAWriteIsToldAndLeavesTheOldFile) {
    if (!calls_can_fail()) GTEST_SKIP() << kCallsCannotFail;
    struct Case {
        SystemCall call;
        long long nth;
        int error;
        const char* told;  // in the log line
    };
    const Case cases[] = {
        {SystemCall::Write, 1, ENOSPC, "the temporary file could not be written: No space left on device"},
        {SystemCall::Fsync, 1, EIO, "the temporary file could not be written: Input/output error"},
        {SystemCall::Close, 1, EIO, "the temporary file could not be written: Input/output error"},
        {SystemCall::Rename, 1, EACCES, "Permission denied"},
        {SystemCall::Open, 1, EACCES, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(call_name(c.call));
        ASSERT_TRUE(write_state_file("state/recent.txt", "old\n"));
        bool written = true;
        std::string why;
        std::string log;
        {
            FailingCalls failing(c.call, c.nth, c.error, base.path());
            log = capture_logs([&] { written = write_state_file("state/recent.txt", "new\n", &why); }).err;
            EXPECT_TRUE(call_failed());
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(log, "*** ERROR - " + (base / "state/recent.txt") + " not written: " + c.told + "\n");
        EXPECT_EQ(why, std::strerror(c.error)) << "the cause alone, for a dialog";
        EXPECT_EQ(read_file(base / "state/recent.txt"), "old\n");
        EXPECT_FALSE(fs::exists(base / "state/recent.txt.new"));
    }
}

}  // namespace
