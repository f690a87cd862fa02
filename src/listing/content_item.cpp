#include "listing/content_item.h"

#include "config/strings.h"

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

std::string shown_name(const ContentItem& item) {
    if (item.texts.labelled()) return item.texts.label();
    const std::string name = item.filename();
    if (item.kind == FT_Folder || name == "." || name == "..") return name;
    if (!file_extension(name)) return name;
    // A name that is all extension (".profile") shows whole: nothing would be left.
    const std::size_t dot = name.rfind('.');
    return dot == 0 ? name : name.substr(0, dot);
}
