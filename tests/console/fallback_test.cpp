// The calls newer than Linux 2.6.24 that the console program makes, each refused with ENOSYS as
// that kernel would: the C library's code (compiled from its own sources against the shim) and
// the program's own code must then take their older way and give the same answers.
#include "console/syscall_shim.h"
#include "content/entry_placing.h"
#include "support/test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include <gtest/gtest.h>

namespace {

// Runs code that prefers newer kernel calls while the shim answers them with ENOSYS, and checks
// that the older route gives the same result. A test puts call numbers in refused_calls(), makes
// the call, then reads refusals() to prove that the newer call was really tried and turned down.
// Both are process-wide state, so each test starts with them emptied and works in its own
// temporary folder.
class Fallback : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptying the set does not reset the counter, so both are done here.
        refused_calls().clear();
        refusals() = 0;
    }
    // Without this, a refusal would outlast the test and reach any later syscall() in the same
    // process.
    void TearDown() override { refused_calls().clear(); }
    TempDir dir;
};

// The temporary stream closes at the end of its statement, so the text is in the file before the
// path is returned.
std::string write_file(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
    return path;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The long long factor keeps the product from overflowing a 32-bit long: 2 s and 5 ns give
// 2000000005.
long long nanoseconds(const timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }

TEST_F(Fallback, ClockWithoutTime64CallsReadsTheOldOne) {
    refused_calls() = {SYS_clock_gettime64};
    for (clockid_t clock : {CLOCK_MONOTONIC, CLOCK_REALTIME}) {
        timespec before{}, copy{}, after{};
        ASSERT_EQ(clock_gettime(clock, &before), 0);
        ASSERT_EQ(musl_copy___clock_gettime(clock, &copy), 0) << "clock " << clock;
        ASSERT_EQ(clock_gettime(clock, &after), 0);
        // The copy's reading is taken between two by the ordinary clock_gettime, so it must lie
        // between them.
        EXPECT_LE(nanoseconds(before), nanoseconds(copy)) << "clock " << clock;
        EXPECT_LE(nanoseconds(copy), nanoseconds(after)) << "clock " << clock;
    }
    EXPECT_GE(refusals(), 2);
}

TEST_F(Fallback, StatWithoutStatxGivesWhatStatxGives) {
    const std::string file = write_file(dir.path() + "/file", "twelve bytes");
    const std::string link = dir.path() + "/link";
    // The target is relative to the link's own folder. Followed, the link has the file's 12 bytes;
    // not followed, its size is 4, the length of "file".
    ASSERT_EQ(symlink("file", link.c_str()), 0);
    struct Case {
        std::string path;
        int flag;
    };
    for (const Case& c : {Case{file, 0}, Case{link, 0}, Case{link, AT_SYMLINK_NOFOLLOW}, Case{dir.path(), 0}}) {
        // The previous turn left statx refused; the reference answer needs it allowed.
        refused_calls().clear();
        struct stat real {};
        ASSERT_EQ(musl_copy___fstatat(AT_FDCWD, c.path.c_str(), &real, c.flag), 0);
        refused_calls() = {SYS_statx};
        struct stat old {};
        ASSERT_EQ(musl_copy___fstatat(AT_FDCWD, c.path.c_str(), &old, c.flag), 0) << c.path;
        EXPECT_EQ(old.st_mode, real.st_mode) << c.path;
        EXPECT_EQ(old.st_ino, real.st_ino) << c.path;
        EXPECT_EQ(old.st_dev, real.st_dev) << c.path;
        EXPECT_EQ(old.st_size, real.st_size) << c.path;
        EXPECT_EQ(old.st_nlink, real.st_nlink) << c.path;
        EXPECT_EQ(old.st_mtim.tv_sec, real.st_mtim.tv_sec) << c.path;
        EXPECT_EQ(old.st_mtim.tv_nsec, real.st_mtim.tv_nsec) << c.path;
    }
    EXPECT_GE(refusals(), 4);
    refused_calls() = {SYS_statx};
    struct stat missing {};
    EXPECT_EQ(musl_copy___fstatat(AT_FDCWD, (dir.path() + "/none").c_str(), &missing, 0), -1);
    // The error must be the older call's own, not the ENOSYS left from the refused one.
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(Fallback, PipeWithoutPipe2StillClosesOnExec) {
    refused_calls() = {SYS_pipe2};
    int fds[2] = {-1, -1};
    ASSERT_EQ(musl_copy_pipe2(fds, O_CLOEXEC), 0);
    // Exactly one: pipe2 is not tried again after its refusal.
    EXPECT_EQ(refusals(), 1);
    for (int fd : fds) EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << "descriptor " << fd;
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    char c = 0;
    EXPECT_EQ(read(fds[0], &c, 1), 1);
    EXPECT_EQ(c, 'x');
    for (int fd : fds) close(fd);
}

// The file manager's rename and move: without renameat2 a taken name is still never replaced.
TEST_F(Fallback, PlacingWithoutRenameat2NeverReplaces) {
    refused_calls() = {SYS_renameat2};
    const std::string from = write_file(dir.path() + "/from", "mine");
    const std::string taken = write_file(dir.path() + "/taken", "theirs");
    // The error comes back as the return value, not through errno.
    EXPECT_EQ(place_entry(from, taken), EEXIST);
    EXPECT_EQ(read_file(from), "mine");
    EXPECT_EQ(read_file(taken), "theirs");

    EXPECT_EQ(place_entry(from, dir.path() + "/free"), 0);
    EXPECT_EQ(read_file(dir.path() + "/free"), "mine");
    EXPECT_NE(access(from.c_str(), F_OK), 0);

    // A folder is tried as well as a file, since it cannot be hard-linked.
    ASSERT_EQ(mkdir((dir.path() + "/folder").c_str(), 0755), 0);
    write_file(dir.path() + "/folder/inside", "kept");
    EXPECT_EQ(place_entry(dir.path() + "/folder", dir.path() + "/moved"), 0);
    EXPECT_EQ(read_file(dir.path() + "/moved/inside"), "kept");
    // At least one refusal for each of the three placings.
    EXPECT_GE(refusals(), 3);
}

}  // namespace
