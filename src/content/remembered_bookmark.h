#pragma once
// Finding again a Group and one of its Bookmarks that a state file names, by position and by name,
// when the configuration may have changed since it was written.
#include <string>

struct RememberedBookmark {
    int group = -1;     // -1: the Group is gone
    int bookmark = -1;  // -1: the Bookmark is gone, or its Group is
};

// The Group at its position when its title there still matches, else the first of that title; in
// it the Bookmark the same way, by its name.
RememberedBookmark find_remembered(int group, const std::string& group_title, int bookmark,
                                   const std::string& bookmark_name);
