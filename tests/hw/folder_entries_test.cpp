// A folder's entries read through the reader's own buffer are readdir's, in readdir's order.
#include "hw/folder_entries.h"
#include "support/test_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, unsigned char>>;

Entries by_readdir(const std::string& path) {
    Entries entries;
    DIR* folder = opendir(path.c_str());
    if (!folder) return entries;
    while (const dirent* entry = readdir(folder)) entries.emplace_back(entry->d_name, entry->d_type);
    closedir(folder);
    return entries;
}

bool by_reader(FolderEntryReader& reader, const std::string& path, Entries& entries) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool read = reader.read(fd, [&](std::string_view name, unsigned char type) {
        EXPECT_EQ(name.data()[name.size()], '\0');
        entries.emplace_back(std::string(name), type);
    });
    close(fd);
    return read;
}

// Folders of many entries, longer than one read, with names of every length up to the longest a
// file system takes, and each kind of entry; one reader reads them one after the other.
TEST(FolderEntryReader, GivesReaddirsEntriesInItsOrder) {
    TempDir dir;
    const std::string small = dir / "small";
    const std::string large = dir / "large";
    ASSERT_EQ(mkdir(small.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(large.c_str(), 0700), 0);
    write_file(small + "/a.gpe", "");
    ASSERT_EQ(mkdir((small + "/sub").c_str(), 0700), 0);
    ASSERT_EQ(symlink("a.gpe", (small + "/link").c_str()), 0);
    ASSERT_EQ(mkfifo((small + "/fifo").c_str(), 0600), 0);
    for (int i = 0; i < 600; ++i) {
        const std::string name = std::to_string(i) + "." + std::string(static_cast<std::size_t>(i % 250), 'n');
        write_file(large + "/" + name, "");
    }
    FolderEntryReader reader;
    for (const std::string& path : {small, large, small}) {
        SCOPED_TRACE(path);
        Entries read;
        ASSERT_TRUE(by_reader(reader, path, read));
        EXPECT_EQ(read, by_readdir(path));
    }
    Entries read;
    ASSERT_TRUE(by_reader(reader, large, read));
    EXPECT_EQ(read.size(), 602u) << "600 files, . and ..";
}

// A descriptor that is no folder's is a failed read, with the reason, and gives no entry.
TEST(FolderEntryReader, ADescriptorOfAFileIsAFailedRead) {
    TempDir dir;
    const std::string file = dir / "file.gpe";
    write_file(file, "not a folder");
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    FolderEntryReader reader;
    int entries = 0;
    errno = 0;
    EXPECT_FALSE(reader.read(fd, [&](std::string_view, unsigned char) { ++entries; }));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_EQ(entries, 0);
    close(fd);
}

}  // namespace
