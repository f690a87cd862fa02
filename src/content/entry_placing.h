#pragma once
// Giving an entry a new name without ever replacing what already has that name.
#include <string>

enum class Placing {
    Best,      // one rename that refuses a taken name, where the kernel and file system have it
    Claiming,  // the way of a system without it: the name is first taken with an entry of our own
};

// Renames the entry from in the folder from_dir (a file, folder or link, the link itself) to to
// in the folder to_dir, on the same file system, only while nothing has that name. The folders
// are open descriptors (AT_FDCWD: the working directory), so that names are looked up in the
// folders held, not through their paths again. Returns 0, or the error: EEXIST when the name is
// taken, EXDEV when the two lie on different file systems. On failure both names are as they were.
int place_entry_at(int from_dir, const std::string& from, int to_dir, const std::string& to,
                   Placing how = Placing::Best);
// The same for two paths.
int place_entry(const std::string& from, const std::string& to, Placing how = Placing::Best);
