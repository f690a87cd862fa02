#include "content/remembered_bookmark.h"

#include "model.h"

#include <vector>

namespace {

// The position of the record named so: where it was when its name there still matches (the
// configuration may hold two of one name), else the first of that name.
template <typename Record, typename Name>
int find_named(const std::vector<Record>& records, int at, const std::string& name, Name name_of) {
    if (at >= 0 && at < static_cast<int>(records.size()) && name_of(records[static_cast<std::size_t>(at)]) == name)
        return at;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (name_of(records[i]) == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

RememberedBookmark find_remembered(int group, const std::string& group_title, int bookmark,
                                   const std::string& bookmark_name) {
    const auto& groups = model.config.groups;
    RememberedBookmark found;
    found.group = find_named(groups, group, group_title, [](const Group& g) -> const std::string& { return g.title; });
    if (found.group < 0) return found;
    found.bookmark = find_named(groups[static_cast<std::size_t>(found.group)].bookmark, bookmark, bookmark_name,
                                [](const Bookmark& b) -> const std::string& { return b.name; });
    return found;
}
