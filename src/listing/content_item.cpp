#include "listing/content_item.h"

#include <sys/stat.h>

#include <climits>

int item_size(const ContentItem& item) {
    switch (item.kind) {
        case FT_File: {
            struct stat status {};
            const std::string path = item.fullpath() + "/" + item.filename();
            if (stat(path.c_str(), &status) != 0) return -1;
            // A size beyond the 32-bit field is its largest value, never a negative marker.
            return status.st_size > INT_MAX ? INT_MAX : static_cast<int>(status.st_size);
        }
        case FT_Folder:
            return kSizeFolder;
        case FT_Bookmark:
            return kSizeBookmark;
        case FT_Group:
            return kSizeGroup;
        default:
            return kSizeCommand;
    }
}

std::string_view shown_name_view(const ContentItem& item) {
    if (item.texts.labelled()) return item.texts.label().view();
    const std::string_view name = item.filename().view();
    if (item.kind == FT_Folder || name == "." || name == "..") return name;
    // A name that is all extension (".profile") shows whole: nothing would be left.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return name;
    return name.substr(0, dot);
}

std::string shown_name(const ContentItem& item) { return std::string(shown_name_view(item)); }
