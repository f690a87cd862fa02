#pragma once
// One entry of a Menu's content list. Owned by its Menu from the adder or scan that appended it
// until the next clear_menu of that Menu.
#include "hw/surface.h"

#include <string>

enum ItemKind : int {
    FT_File = 0,
    FT_Folder = 1,
    FT_Command = 2,
    FT_Group = 3,
    FT_Bookmark = 4,
    FT_GroupCommand = 5,
    FT_StrayMenuCommand = 6,  // no listing makes items of this kind; activating one reports it
    FT_MenuCommand = 7,
    FT_ContentCommand = 8,
    FT_ContextCommand = 9,
};

// Size markers of the entries that are not files.
inline constexpr int kSizeFolder = -1;
inline constexpr int kSizeBookmark = -2;
inline constexpr int kSizeGroup = -3;
inline constexpr int kSizeCommand = -4;

struct ContentItem {
    int kind = FT_File;
    int index = 0;  // position of the source record in its list; for files a running number of the scan
    std::string filename;
    std::string fullpath;
    int size = 0;
    // Absent when the image did not load. Items that show the same picture (a default icon, the
    // folder icon, their scaled forms) hold one surface between them.
    SharedSurface thumbnail;
};
