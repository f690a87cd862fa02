// Placing an entry under a name, on real temporary folders, both with renameat2 and in the way of
// a kernel or file system without it.
#include "content/entry_placing.h"
#include "support/test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// What an entry is, links not followed: "file:<bytes>", "folder:<entries>" or "link:<target>".
std::string what_is(const std::string& path) {
    // The error_code overload keeps a missing path from throwing, so it can be reported as
    // "nothing".
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::exists(status)) return "nothing";
    // The links made here lead to paths under /nowhere, so they are described by their target and
    // never opened.
    if (fs::is_symlink(status)) return "link:" + fs::read_symlink(path).string();
    if (fs::is_directory(status)) {
        std::string names;
        // Directory order is unspecified; the result is stable because the folders made here hold
        // at most one entry.
        for (const auto& entry : fs::directory_iterator(path)) names += entry.path().filename().string() + ",";
        return "folder:" + names;
    }
    return "file:" + read_file(path);
}

void make(const std::string& kind, const std::string& path) {
    // The path is part of the bytes, so a file made at "from" differs from one made at "to" and a
    // replacement would show. The kind "nothing" matches no branch and leaves the name free.
    if (kind == "file") write_file(path, "bytes of " + path);
    if (kind == "folder") write_file(path + "/inner", "inner");
    if (kind == "empty folder") fs::create_directories(path);
    if (kind == "link") fs::create_symlink("/nowhere/" + fs::path(path).filename().string(), path);
}

TEST(PlaceEntry, TakesAFreeNameAndNeverReplacesATakenOne) {
    for (Placing how : {Placing::Best, Placing::Claiming}) {
        for (const char* from_kind : {"file", "folder", "link"}) {
            for (const char* to_kind : {"nothing", "file", "folder", "empty folder", "link"}) {
                SCOPED_TRACE(testing::Message() << (how == Placing::Best ? "renameat2" : "claiming") << ": "
                                                << from_kind << " onto " << to_kind);
                // A new folder for each of the 2 x 3 x 5 combinations, so that the entry count
                // below sees one placement alone.
                TempDir dir;
                const std::string from = dir / "from";
                const std::string to = dir / "to";
                make(from_kind, from);
                make(to_kind, to);
                // Both descriptions are taken before the call, as they are what the entries are
                // compared with afterwards.
                const std::string moving = what_is(from);
                const std::string there = what_is(to);
                const int result = place_entry(from, to, how);
                if (std::string(to_kind) == "nothing") {
                    EXPECT_EQ(result, 0) << std::strerror(result);
                    EXPECT_EQ(what_is(to), moving);
                    EXPECT_EQ(what_is(from), "nothing");
                } else {
                    // An empty folder counts as taken too, although a plain rename may put a
                    // folder in its place.
                    EXPECT_EQ(result, EEXIST) << std::strerror(result);
                    EXPECT_EQ(what_is(to), there);
                    EXPECT_EQ(what_is(from), moving);
                }
                std::size_t entries = 0;
                for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
                // A successful move leaves only "to", a refused one leaves "from" and "to"; one
                // more would be a leftover of the claiming way.
                EXPECT_EQ(entries, std::string(to_kind) == "nothing" ? 1u : 2u) << "no claim is left behind";
            }
        }
    }
}

TEST(PlaceEntry, ReportsAMissingEntryAndAnotherFileSystem) {
    TempDir dir;
    for (Placing how : {Placing::Best, Placing::Claiming}) {
        // Checked before the search for a second file system, so it still runs on machines where
        // the rest is skipped.
        EXPECT_EQ(place_entry(dir / "none", dir / "to", how), ENOENT);
        EXPECT_EQ(what_is(dir / "to"), "nothing");
    }
    // /dev/shm is a file system of its own on most machines.
    struct stat here {};
    struct stat shm {};
    // Equal device numbers mean one file system, where the placement would succeed instead of
    // giving EXDEV.
    if (stat(dir.path().c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system to place into";
    // An array rather than a pointer to a literal, because mkdtemp writes the final name into it.
    char pattern[] = "/dev/shm/quillmate-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string other = pattern;
    for (Placing how : {Placing::Best, Placing::Claiming}) {
        for (const char* kind : {"file", "folder"}) {
            SCOPED_TRACE(kind);
            make(kind, dir / kind);
            EXPECT_EQ(place_entry(dir / kind, other + "/" + kind, how), EXDEV);
            EXPECT_EQ(what_is(other + "/" + kind), "nothing") << "no claim is left behind";
            // The entry was not moved, so it is cleared for the next way of placing to make it
            // afresh.
            fs::remove_all(dir / kind);
        }
    }
    // TempDir does not own this folder, so it is removed by hand; the EXPECT checks above do not
    // return early and so cannot skip this.
    fs::remove_all(other);
}

}  // namespace
