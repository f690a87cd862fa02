#pragma once
// Opening files that come from outside (pictures, fonts, the XML files) for reading. Only regular
// files are read: a FIFO, a socket or a device named like a picture would block the front-end for
// good, or feed it without end.
#include <cstdio>
#include <string>

// A descriptor open for reading on path, or -1 when it is no regular file or does not open. The
// type is checked before the open, so that opening a device has no side effect, and again on the
// open descriptor; the open never blocks.
int open_regular_file(const std::string& path);
// The same as a stdio stream ("rb"), or nothing.
std::FILE* open_regular_stream(const std::string& path);
// Whether the path opens as a regular file; it is closed again at once.
bool regular_file_opens(const std::string& path);

// What tells one version of a file from another: where it lies, its size and when it last
// changed, to the nanosecond. Equal stamps name the same bytes, as far as the file system tells.
struct FileStamp {
    unsigned long long device = 0, inode = 0;
    long long size = 0, changed_s = 0, changed_ns = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the regular file at path (links followed); false when there is none.
bool file_stamp(const std::string& path, FileStamp& stamp);
