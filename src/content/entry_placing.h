#pragma once
// Giving an entry a new name without ever replacing what already has that name.
#include <string>

enum class Placing {
    Best,      // one rename that refuses a taken name, where the kernel and file system have it
    Claiming,  // the way of a system without it: the name is first taken with an entry of our own
};

// Renames the entry at from (a file, folder or link, the link itself) to to, on the same file
// system, only while nothing has that name. Returns 0, or the error: EEXIST when the name is taken,
// EXDEV when the two lie on different file systems. On failure both names are as they were.
int place_entry(const std::string& from, const std::string& to, Placing how = Placing::Best);
