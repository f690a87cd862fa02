#pragma once
// One entry of a Menu's content list. Owned by its Menu from the adder or scan that appended it
// until the next clear_menu of that Menu.
#include "listing/item_texts.h"
#include "hw/surface.h"

#include <string>
#include <string_view>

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

// Size markers of the entries that are not files (item_size, below).
inline constexpr int kSizeFolder = -1;
inline constexpr int kSizeBookmark = -2;
inline constexpr int kSizeGroup = -3;
inline constexpr int kSizeCommand = -4;

// An item is kept small, since a listing may hold a million of them: its two texts are one
// handle (a scan's items share their folder's path), and a file's size is read only where it is
// wanted (item_size), not held.
struct ContentItem {
    int kind = FT_File;
    int index = 0;    // position of the source record in its list; for files a running number of the scan
    ItemTexts texts;  // filename and fullpath
    // Absent when the image did not load. Items that show the same picture (a default icon, the
    // folder icon, their scaled forms) hold one surface between them.
    SharedSurface thumbnail;

    // The text shown: a label, a title, a name, or a file's or folder's name.
    ItemText filename() const { return texts.name(); }
    // A file's folder, a folder's own path ending in "/", or "none".
    ItemText fullpath() const { return texts.path(); }
    void set_filename(std::string_view name) { texts = ItemTexts(name, fullpath()); }
    void set_fullpath(std::string_view path) { texts = ItemTexts(filename(), path); }
};

static_assert(sizeof(ContentItem) <= 2 * sizeof(int) + 2 * sizeof(void*), "a listed item takes four words");

// The text an item shows: a label given to it (its game list's name, its name without tags) as
// it is, else its name without the extension, except for folders, "." and "..". Sorting, the
// letter jump and the search go by it.
std::string shown_name(const ContentItem& item);
// The same, read in place: valid while the item lives unchanged.
std::string_view shown_name_view(const ContentItem& item);

// The size field of an entry: for files the size in bytes, read from the storage now (the largest
// 32-bit value for a larger file, -1 when it can't be read); otherwise the marker of its kind.
int item_size(const ContentItem& item);
